// The pattern field and the pattern text: keys typed on the console into a
// focused field, pastes, deletions and texts set by the program; the two
// conversions between text and bytes.
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "tools/testsupport/event_wait.h"
#include "wiper/algorithm_pattern_field.h"
#include "wiper/tests/widgets/widget_screen.h"

#include <cstdint>
#include <random>
#include <vector>

namespace {

using widget_test::bell_counter;
using widget_test::utf8;

// Console scan codes of the keys the tests press (set 1, US layout).
enum : std::uint8_t {
    K_1 = 2, K_MINUS = 12, K_BACKSPACE = 14, K_A = 30, K_F = 33, K_G = 34, K_SEMICOLON = 39,
    K_SHIFT = 42, K_B = 48, K_SPACE = 57, K_DELETE = 111, RELEASE = 0x80,
};

std::vector<std::uint8_t> press(std::uint8_t key) { return {key, std::uint8_t(key | RELEASE)}; }
std::vector<std::uint8_t> shifted(std::uint8_t key) {
    return {K_SHIFT, key, std::uint8_t(key | RELEASE), std::uint8_t(K_SHIFT | RELEASE)};
}

class PatternField : public widget_test::WidgetScreen {
protected:
    explicit PatternField(bool keyboard = false) : WidgetScreen(480, 320, keyboard) {}

    void SetUp() override {
        variable = u"00";
        subitem = std::make_unique<WizardPatternField>(&variable, FXWString(), LAYOUT_FILL_X | FRAME_SUNKEN);
        subitem->createControl(page, nullptr, 0);
        field = static_cast<FXTextField*>(subitem->control);
        source = new FXTextField(page, 10);
        up();
        shell.setFocus();
        shell.handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
        field->setFocus();
        h.run_until_idle();
        field->setText(FXWString());
    }

    // Types the keys on the console and waits until the field shows the
    // text.
    bool typeUntil(const std::vector<std::uint8_t>& keys, const std::string& text) {
        h.type_scancodes(keys);
        return testsupport::wait_until([&] {
            h.run_until_idle(1000);
            return utf8(field->getText()) == text;
        });
    }

    FXWString variable;
    std::unique_ptr<WizardPatternField> subitem;
    FXTextField* field = nullptr;
    FXTextField* source = nullptr;  // a field to copy from
};

// Typed on the console.
class PatternFieldKeys : public PatternField {
protected:
    PatternFieldKeys() : PatternField(true) {}
};

TEST_F(PatternFieldKeys, TypedLettersAreUpperCasedAndOtherKeysRefusedWithABeep) {
    ASSERT_TRUE(field->hasFocus());
    ASSERT_NE(dynamic_cast<AlgorithmPatternField*>(field), nullptr);
    std::vector<std::uint8_t> keys = press(K_A);
    for (auto k : press(K_1)) keys.push_back(k);
    for (auto k : press(K_F)) keys.push_back(k);
    ASSERT_TRUE(typeUntil(keys, "A1F")) << utf8(field->getText());

    field->setText(u"A1");
    field->setCursorPos(2);
    struct refused {
        const char* what;
        std::vector<std::uint8_t> keys;
    };
    const std::vector<refused> cases = {
        {"G", shifted(K_G)}, {"blank", press(K_SPACE)}, {"minus", press(K_MINUS)}, {"colon", shifted(K_SEMICOLON)}};
    for (const refused& c : cases) {
        bell_counter bell;
        // A key the field takes afterwards tells that the refused one was
        // handled; it is taken back with Backspace, which is never refused.
        std::vector<std::uint8_t> keys = c.keys;
        for (auto k : press(K_B)) keys.push_back(k);
        ASSERT_TRUE(typeUntil(keys, "A1B")) << c.what << ": " << utf8(field->getText());
        ASSERT_TRUE(typeUntil(press(K_BACKSPACE), "A1")) << c.what;
        EXPECT_EQ(bell.rings(), 1) << c.what;
    }
}

TEST_F(PatternField, PastesAreTakenWholeOrRefusedWhole) {
    auto paste = [&](const char16_t* text) {
        source->setText(text);
        source->setSelection(0, source->getText().length());
        source->handle(&h.app(), FXSEL(SEL_COMMAND, FXTextField::ID_COPY_SEL), NULL);
        field->handle(&h.app(), FXSEL(SEL_COMMAND, FXTextField::ID_PASTE_SEL), NULL);
        h.run_until_idle();
    };
    paste(u"0a1b");
    EXPECT_EQ(utf8(field->getText()), "0A1B");
    bell_counter bell;
    paste(u"0a1g");
    EXPECT_EQ(utf8(field->getText()), "0A1B");
    EXPECT_EQ(bell.rings(), 1);
}

TEST_F(PatternField, OnlyTheAsciiDigitsAndAToFPass) {
    struct verify_case {
        std::u16string tentative;
        FXint answer;
        std::u16string after;  // the buffer after an accepted check
    };
    const std::vector<verify_case> cases = {
        {u"", 0, u""},
        {u"0123456789abcdef", 0, u"0123456789ABCDEF"},
        {u"\u0663", 1, u""},   // ARABIC-INDIC DIGIT THREE: a digit, but no hexadecimal one
        {u"1\uFF11", 1, u""},  // FULLWIDTH DIGIT ONE
        {u"\u00B2", 1, u""},   // SUPERSCRIPT TWO, a number character
        {u"\u2163", 1, u""},   // ROMAN NUMERAL FOUR
        {u"0g", 1, u""},
        {u"ab ", 1, u""},
    };
    for (const verify_case& c : cases) {
        std::u16string buffer = c.tentative;
        EXPECT_EQ(field->handle(&h.app(), FXSEL(SEL_VERIFY, 0), buffer.data()), c.answer) << utf8(c.tentative);
        if (c.answer == 0) {
            EXPECT_EQ(utf8(buffer), utf8(c.after));
        }
    }
    // Typed: refused with a beep, the text kept.
    field->setText(u"A1");
    field->setCursorPos(2);
    bell_counter bell;
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = 0x0663;
    ev.text = u"\u0663";
    field->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    EXPECT_EQ(utf8(field->getText()), "A1");
    EXPECT_EQ(bell.rings(), 1);
}

TEST_F(PatternFieldKeys, DeletingAndProgramTextsAreNeverChecked) {
    // The variable's text goes in as it is, checked or not.
    variable = u"zz";
    subitem->showValue();
    EXPECT_EQ(utf8(field->getText()), "zz");
    field->setCursorPos(2);
    bell_counter bell;
    ASSERT_TRUE(typeUntil(press(K_BACKSPACE), "z"));
    field->setCursorPos(0);
    ASSERT_TRUE(typeUntil(press(K_DELETE), ""));
    EXPECT_EQ(bell.rings(), 0);
    // The field's text goes back into the variable.
    field->setText(u"0A");
    EXPECT_TRUE(subitem->readValue(&variable));
    EXPECT_EQ(utf8(variable), "0A");
    EXPECT_FALSE(subitem->readValue(&variable));
}

TEST_F(PatternField, Picture) {
    source->hide();
    page->recalc();
    field->setText(u"55AA00FF");
    field->setCursorPos(8);
    h.run_until_idle();
    grtest::save_screenshot(h.screen());
}

TEST(PatternText, BytesToTextAndBack) {
    FXWString text = u"stale";
    const std::uint8_t four[] = {0x00, 0x7F, 0x80, 0xFF};
    bytes_to_hex_text(text, four, 4);
    EXPECT_EQ(utf8(text), "007F80FF");
    bytes_to_hex_text(text, four, 0);
    EXPECT_EQ(utf8(text), "");

    struct back_case {
        const char16_t* text;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<back_case> cases = {
        {u"AB", {0xAB}}, {u"ABC", {0xAB, 0x0C}}, {u"0A1", {0x0A, 0x01}}, {u"", {}}, {u"ab", {0xAB}},
    };
    for (const back_case& c : cases) {
        std::vector<std::uint8_t> buffer(c.bytes.size() + 2, 0xEE);
        hex_text_to_bytes(FXWString(c.text), buffer.data());
        std::vector<std::uint8_t> expected = c.bytes;
        expected.push_back(0xEE);
        expected.push_back(0xEE);
        EXPECT_EQ(buffer, expected) << utf8(FXWString(c.text)) << ": no byte past (length + 1) / 2";
    }

    std::mt19937 random(0x5EED);
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 40);
        for (auto& b : bytes) b = std::uint8_t(random());
        bytes_to_hex_text(text, bytes.data(), int(bytes.size()));
        std::vector<std::uint8_t> back(bytes.size());
        hex_text_to_bytes(text, back.data());
        ASSERT_EQ(back, bytes) << "round " << round;
    }
}

}  // namespace
