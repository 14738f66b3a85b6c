// The question for a network share's credentials: the prompt names the
// share and its host (literally), the known user name is filled in and the
// password typed goes to the share's control operation as one record; a
// cancel hands nothing over; a question asked while one is up answers
// FALSE without a second dialog; a share or host that cannot be named
// answers FALSE and releases what was obtained; the application is
// suspended once and its wait cursor kept; the password is never logged.
#include "files/layer/dir.h"
#include "files/mounter/mounter_dir.h"
#include "framework/FXQPasswordDialog.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace share_credentials_test {

namespace {

using fwtest::text_of;
using fwtest::type_into;

// The strings are copies, so a record can be checked after the dialog and the request that carried
// them are gone.
struct Handed {
    std::uint32_t code;
    std::u16string user, password;
};

// What the fake objects saw: records handed over, objects released.
struct Log {
    std::vector<Handed> handed;
    std::vector<std::string> released;
};

class FakeEntry : public i_dir::iterator {
public:
    FakeEntry(std::u16string name, std::string tag, Log& log) : name_(std::move(name)), tag_(std::move(tag)), log_(log) {}
    // Deletion is what counts as release: the tag is logged here, so the order of the tags is the
    // order in which the code under test let its objects go.
    ~FakeEntry() override { log_.released.push_back(tag_); }
    // The iterator stands on one entry only, so any step forward ends in the error state.
    void next() override { error = 2; }
    i_dir::identifier* identifier() override { return nullptr; }
    const char16_t* name() override { return name_.c_str(); }
    std::uint64_t size() override { return 0; }
    std::uint64_t allocated() override { return 0; }
    std::uint32_t kind() override { return ek_share; }

private:
    std::u16string name_;
    std::string tag_;
    Log& log_;
};

// A share directory and, through "..", its host. Null names stand for a
// missing self entry; a missing host for a ".." that cannot be opened. The
// question asks the share first for its self entry: `asked` runs then, once
// the application is suspended (timers armed before would rest until the
// question is over).
struct Place {
    const char16_t* share = u"DOCS";
    bool hostOpens = true;
    const char16_t* host = u"host";
};

class FakeDir : public i_dir {
public:
    FakeDir(const char16_t* self, std::string tag, Log& log, const Place* up = nullptr,
            std::function<void()> asked = nullptr)
        : self_(self), tag_(std::move(tag)), log_(log), up_(up), asked_(std::move(asked)) {}
    ~FakeDir() override {
        // The directory tagged "own" lives on the stack of ask() and is not the question's to
        // delete. Only objects handed out to the question are logged.
        if (tag_ != "own") log_.released.push_back(tag_);
    }
    i_dir::iterator* self_entry() override {
        // The callback runs before the answer, even when that answer is null, so a script is armed
        // in the cases without a name too.
        if (asked_) asked_();
        return self_ ? new FakeEntry(self_, tag_ == "own" ? "own self" : "parent self", log_) : nullptr;
    }
    i_dir* open_dir(const char16_t* name) override {
        // Only ".." leads anywhere, and only from a directory that was given a Place. The host
        // made below gets neither a Place nor a callback, so it has no parent of its own and never
        // arms a script.
        if (!up_ || std::u16string(name) != u".." || !up_->hostOpens) return nullptr;
        return new FakeDir(up_->host, "parent", log_);
    }
    void command(void* request) override {
        auto* r = static_cast<credentials_request*>(request);
        // Null strings are recorded as empty ones, since a u16string cannot be built from a null
        // pointer.
        log_.handed.push_back({r->code, r->user ? r->user : u"", r->password ? r->password : u""});
    }
    si_file* open_file(const char16_t*) override { return nullptr; }
    si_file* open_file(iterator*) override { return nullptr; }
    i_dir* open_dir(iterator*) override { return nullptr; }
    i_dir* open_parent(const char16_t*&) override { return nullptr; }
    iterator* entries() override { return nullptr; }
    iterator* find(const char16_t*) override { return nullptr; }
    iterator* find(const identifier*) override { return nullptr; }
    std::uint32_t relation(i_dir*) override { return 2; }
    std::int32_t compare(const identifier*, const identifier*) override { return 0; }

private:
    const char16_t* self_;
    std::string tag_;
    Log& log_;
    const Place* up_;
    std::function<void()> asked_;
};

class ShareCredentials : public fwtest::DialogTest {
protected:
    Log log;
    ShareCredentials() {
        // The old table is destroyed before the new one is built. Assignment alone would construct
        // the second while the first still existed.
        messages.reset();
        messages = std::make_unique<test_message_table>(scourwell_messages,
                                                        std::map<std::uint32_t, std::u16string>{{187, u"Share {0} on {1}"}});
    }
    // Asks for the place; the script, when given, is armed once asked.
    FXbool ask(const Place& place, ModalScript* script = nullptr, const char16_t* user = u"guest") {
        // The callback refers to the script by pointer and the directory refers to the place; both
        // outlive this call, which returns only once the question is over.
        FakeDir share(place.share, "own", log, &place, [script] {
            if (script) script->arm();
        });
        return app->askShareCredentials(&share, user);
    }
};

// The cast is unchecked: it holds only while the modal window is the password dialog.
FXQPasswordDialog* dialogOf(FXWindow* w) { return static_cast<FXQPasswordDialog*>(w); }

// The label is found by position, as the first child two levels above the password field. A change
// in the dialog's layout would make this return another widget under an unchecked cast.
FXLabel* promptOf(FXQPasswordDialog* d) {
    return static_cast<FXLabel*>(d->getPasswordField()->getParent()->getParent()->getFirst());
}

TEST_F(ShareCredentials, OkHandsTheUserAndTypedPasswordToTheShare) {
    std::u16string title, prompt, userShown;
    bool suspended = false;
    // The start value of 99 differs from the expected 1, so a script that never ran cannot pass
    // for a correct count.
    FXuint waitsInside = 99;
    ModalScript script(app.get(), [&](FXWindow* w) {
        FXQPasswordDialog* d = dialogOf(w);
        title = text_of(d->getTitle());
        prompt = text_of(promptOf(d)->getText());
        userShown = text_of(d->getUser());
        suspended = app->isSuspended();
        waitsInside = app->waits();
        type_into(w, u"Pa55word!");
        w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    // Two levels are begun so that the ending of one can be told from the ending of all: the count
    // goes from 2 to 1 inside the dialog and back to 2 afterwards.
    app->beginWaitCursor();
    app->beginWaitCursor();
    // Standard error is captured around the whole question, so the later search for the password
    // covers the typing, the acceptance and the hand-over.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ask(Place{}, &script));
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(title, u"M188");
    // The host is given as "host" and shown as "Host", while the share name keeps its own case.
    EXPECT_EQ(prompt, u"Share DOCS on Host");
    EXPECT_EQ(userShown, u"guest");
    ASSERT_EQ(log.handed.size(), 1u);
    EXPECT_EQ(log.handed[0].code, 0x44575053u);
    EXPECT_EQ(log.handed[0].user, u"guest");
    EXPECT_EQ(log.handed[0].password, u"Pa55word!") << "typing went to the password";
    // The host's entry and directory go first, and the share's own entry last, the reverse of the
    // order in which they were obtained.
    EXPECT_EQ(log.released, (std::vector<std::string>{"parent self", "parent", "own self"}));
    EXPECT_TRUE(suspended);
    EXPECT_FALSE(app->isSuspended());
    EXPECT_EQ(waitsInside, 1u) << "one level of the wait cursor ends";
    EXPECT_EQ(app->waits(), 2u);
    EXPECT_EQ(errors.find("Pa55word"), std::string::npos) << errors;
    app->endWaitCursor(TRUE);
}

TEST_F(ShareCredentials, CancelHandsNothingOver) {
    ModalScript script(app.get(), [](FXWindow* w) {
        type_into(w, u"secret");
        w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_FALSE(ask(Place{}, &script));
    EXPECT_TRUE(log.handed.empty());
    // The objects are released in the same order as after acceptance; only the record to the share
    // is left out.
    EXPECT_EQ(log.released, (std::vector<std::string>{"parent self", "parent", "own self"}));
    EXPECT_FALSE(app->isSuspended());
}

TEST_F(ShareCredentials, AQuestionFromInsideTheFirstAnswersFalseAndLeavesItUp) {
    // The answer starts as TRUE, the opposite of what is expected, so it must be set by the nested
    // call.
    FXbool nested = TRUE;
    bool stillUp = false, stillSuspended = false;
    FXWindow* modalDuring = nullptr;
    ModalScript script(app.get(), [&](FXWindow* w) {
        // A timer inside the dialog's loop asks again.
        ModalScript again(app.get(), [&](FXWindow* inner) {
            modalDuring = inner;
            // No script goes with the nested question, so nothing would be armed for a second
            // dialog. The call has to return by itself.
            nested = ask(Place{}, nullptr, u"other");
            // Both conditions matter: the dialog could still be visible and yet have lost its
            // place as the modal window.
            stillUp = inner->shown() && app->getModalWindow() == inner;
            stillSuspended = app->isSuspended();
            type_into(inner, u"pw");
            inner->handle(inner, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        // The inner script is a local of this callback, so events are run here until the dialog
        // closes. Returning earlier would destroy the script before its timer had fired.
        again.arm();
        while (w->shown()) app->runOneEvent();
    });
    EXPECT_TRUE(ask(Place{}, &script));
    EXPECT_FALSE(nested);
    EXPECT_TRUE(stillUp);
    EXPECT_TRUE(stillSuspended);
    EXPECT_FALSE(app->isSuspended());
    ASSERT_EQ(log.handed.size(), 1u) << "only the outer question hands over";
    EXPECT_EQ(log.handed[0].password, u"pw");
    EXPECT_EQ(log.handed[0].user, u"other") << "the nested call gave the dialog its name";
}

TEST_F(ShareCredentials, UnnamedShareOrHostAnswersFalseWithoutADialog) {
    struct Case {
        const char* what;
        Place place;
        std::vector<std::string> released;
    };
    // Each list holds just what had been obtained when the naming failed: nothing without the
    // share's entry, that entry alone when the host does not open, and the host directory as well
    // when only its entry is missing.
    const Case cases[] = {
        {"no self entry", {nullptr, true, u"host"}, {}},
        {"\"..\" cannot be opened", {u"DOCS", false, u"host"}, {"own self"}},
        {"\"..\" has no self entry", {u"DOCS", true, nullptr}, {"parent", "own self"}},
    };
    bool opened = false;
    // This script should never meet a dialog. If one did open, it would note that and cancel, so
    // the test would fail instead of waiting for an answer.
    ModalScript watch(app.get(), [&](FXWindow* w) {
        opened = true;
        w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied by assignment, since it is shared by all the cases; the fakes refer
        // to this same object.
        log = Log();
        EXPECT_FALSE(ask(c.place, &watch));
        // The share's self entry was asked for, so the script is armed, and no dialog used it up.
        // It is disarmed so that it does not run on into the next case.
        watch.disarm();
        EXPECT_EQ(log.released, c.released);
        EXPECT_TRUE(log.handed.empty());
        EXPECT_FALSE(app->isSuspended()) << "resumed even without a dialog";
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(app->getModalWindow(), nullptr);
}

TEST_F(ShareCredentials, NamesShowLiterallyInThePrompt) {
    std::u16string prompt, tip;
    // The key starts as 1, so the expected 0 shows that the label was really read.
    FXuint hotKey = 1;
    ModalScript script(app.get(), [&](FXWindow* w) {
        FXLabel* label = promptOf(dialogOf(w));
        prompt = text_of(label->getText());
        tip = text_of(label->getTipText());
        hotKey = label->getHotKey();
        w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // In label text an ampersand marks a hot key and a tab starts the tip. Here both belong to the
    // names: the ampersands must show as they are and the tab becomes a space, leaving no tip and
    // no hot key. The host's words each get a capital, "lab & co" becoming "Lab & Co".
    EXPECT_FALSE(ask(Place{u"R&D\ttip", true, u"lab & co"}, &script));
    EXPECT_EQ(prompt, u"Share R&D tip on Lab & Co");
    EXPECT_EQ(tip, u"");
    EXPECT_EQ(hotKey, 0u);
}

}  // namespace

}  // namespace share_credentials_test
