// Searching the editor's text by ICU collation elements, the search and
// replace commands with their dialogs, and the go-to and bracket commands.
//
// A search compares masked collation elements: at primary strength (ignore
// case) only the primary weight, so case and accents do not count; else
// the whole element. The pattern's elements are matched backwards from the
// end of a window over the text, which skips ahead on a mismatch by a table
// in the manner of Boyer-Moore-Horspool. A match may be longer or shorter
// in units than the pattern ("ss" against "ß", "e" + U+0301 against "é"):
// it runs from where the backward comparison ended to where it began.
#include "toolkit/FXApp.h"
#include "toolkit/FXText.h"
#include "toolkit/fox/FXInputDialog.h"
#include "toolkit/fox/FXReplaceDialog.h"
#include "toolkit/fox/FXSearchDialog.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <unicode/coleitr.h>
#include <unicode/tblcoll.h>

#include <memory>

namespace {

constexpr FXDragType stringType = 1;
// The same index in both strings names one pair. The order must follow that of the brace, bracket
// and parenthesis identifiers, since the commands use the offset from the first identifier as the
// index.
const FXwchar kLeftBrackets[] = u"{[(";
const FXwchar kRightBrackets[] = u"}])";
// The three bracket pairs; the fourth identifier of each range has none.
constexpr FXint kBracketPairs = 3;

}  // namespace

// The cast to unsigned keeps the slot within 0 to 255; an element with its top bit set could
// otherwise give a negative index. Different elements may share a slot, which is why
// buildSearchTables keeps the smallest skip for each.
FXint FXText::collationHash(FXint element) const { return FXint(FXuint(element & strengthMask) % 256); }

// collatorPtr must point to a RuleBasedCollator, as the cast is unchecked. strengthMask has to be
// set before the call because the slots depend on it. The pattern is read twice, once to count its
// elements and once to store them.
void FXText::buildSearchTables(void* collatorPtr, const FXWString& pattern) {
    auto* collator = static_cast<icu::RuleBasedCollator*>(collatorPtr);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::CollationElementIterator> it(collator->createCollationElementIterator(pattern));
    patternCount = 0;
    for (int32_t e = it->next(status); U_SUCCESS(status) && e != icu::CollationElementIterator::NULLORDER;
         e = it->next(status))
        ++patternCount;
    fxfree(reinterpret_cast<void**>(&patternOrders));
    // The extra entry keeps the size above zero for a pattern that yields no elements.
    if (!fxmalloc(reinterpret_cast<void**>(&patternOrders), sizeof(FXint) * size_t(patternCount + 1)))
        fxerror("%s::buildSearchTables: out of memory.\n", getClassName());
    const FXint n = pattern.length();
    // The default for slots that no pattern element falls into: skip by the whole pattern length.
    for (FXint& s : shiftTable) s = n;
    it->reset();
    status = U_ZERO_ERROR;
    for (FXint i = 0; i < patternCount; ++i) {
        const int32_t e = it->next(status);
        patternOrders[i] = e;
        const FXint h = collationHash(e);
        // The distance from the end of this element to the end of the pattern. For "abc" it is 2
        // after a, 1 after b and 0 after c. Keeping the minimum means that a repeated element
        // counts at its last place.
        const FXint skip = n - it->getOffset();
        if (skip < shiftTable[h]) shiftTable[h] = skip;
    }
}

void FXText::freeSearchTables() {
    fxfree(reinterpret_cast<void**>(&patternOrders));
    patternCount = 0;
}

// Returns the position of the first match found at or after start, or -1, and writes matchEnd only
// on a match. strengthMask must be set beforehand, as findText does. The tables are built for this
// one call and freed at its end.
FXint FXText::findForward(const FXWString& pattern, FXint start, FXint* matchEnd) {
    auto* collator = dynamic_cast<icu::RuleBasedCollator*>(getApp()->getCollator());
    if (pattern.isEmpty() || !collator) return -1;
    buildSearchTables(collator, pattern);
    // The UnicodeString below refers to the buffer without copying it, so the text has to lie in
    // one piece and must not change while the iterator is in use.
    squeezegap();
    const icu::UnicodeString text(FALSE, buffer + start, length - start);
    std::unique_ptr<icu::CollationElementIterator> it(collator->createCollationElementIterator(text));
    const FXint n = pattern.length();
    FXint found = -1;
    // t is the end of the window, counted from start like the iterator's offsets. It begins at n,
    // the first place where a window of the pattern's length fits.
    for (FXint t = n; t <= length - start;) {
        UErrorCode status = U_ZERO_ERROR;
        it->setOffset(t, status);
        FXint i = patternCount;
        FXint tc = 0, pc = 0;
        bool takeText = true, takePattern = true, mismatch = false;
        while (i >= 1) {
            if (takeText) {
                const int32_t e = it->previous(status);
                // The comparison ran into the beginning of the searched text with pattern elements
                // left over, so this window cannot match.
                if (e == icu::CollationElementIterator::NULLORDER || U_FAILURE(status)) {
                    mismatch = true;
                    tc = 0;
                    break;
                }
                tc = e & strengthMask;
            }
            if (takePattern) {
                --i;
                pc = patternOrders[i] & strengthMask;
            }
            takeText = takePattern = true;
            if (tc == 0) {
                takePattern = false;
            } else if (pc == 0) {
                // A pattern element without weight at this strength is passed over while the text
                // element waits. Ignoring case, the pattern "e" + U+0301 + "t" finds "et": after t
                // the accent is dropped, and the e of the text meets the e of the pattern.
                takeText = false;
            } else if (tc != pc) {
                mismatch = true;
                break;
            }
        }
        if (!mismatch) {
            // The iterator stands where the backward reading stopped; adding start turns its
            // offset into a position in the text.
            found = start + it->getOffset();
            if (matchEnd) *matchEnd = start + t;
            break;
        }
        // The skip counts from the element that failed. With a pattern of 3 units and t at 3, a
        // mismatch at offset 2 in a slot still holding 3 gives 5. The skip can be 0 for the last
        // element, so t + 1 is the least step and the loop cannot stall.
        const FXint next = it->getOffset() + shiftTable[collationHash(tc)];
        t = next > t + 1 ? next : t + 1;
    }
    freeSearchTables();
    return found;
}

// Returns the start of the match or -1. end may be NULL and is left untouched when nothing is
// found.
FXint FXText::findText(const FXWString& pattern, FXint start, FXuint flags, FXint* end) {
    auto* collator = dynamic_cast<icu::RuleBasedCollator*>(getApp()->getCollator());
    if (pattern.isEmpty() || !collator) return -1;
    // The strength stays set on the shared collator; whoever else uses it
    // sets its own.
    collator->setStrength((flags & SEARCH_IGNORECASE) ? icu::Collator::PRIMARY : icu::Collator::IDENTICAL);
    // The comparison and the hash both use this mask, so it is set before findForward builds its
    // tables. The upper 16 bits of an element hold the primary weight.
    strengthMask = (flags & SEARCH_IGNORECASE) ? FXint(0xFFFF0000) : -1;
    start = validPos(start);
    if (!(flags & SEARCH_BACKWARD)) return findForward(pattern, start, end);
    // Backwards: the match with the greatest start at or below start,
    // found by walking the matches forward from the beginning.
    FXint best = -1, bestEnd = -1;
    // Only the match's beginning is bound by start; its end may lie beyond. Going on from r + 1
    // finds overlapping matches too: for "aa" in "aaa" with start 2 the hits are 0 and 1, and 1 is
    // kept. The cost grows with the text before start.
    for (FXint p = 0; p <= start;) {
        FXint e = -1;
        const FXint r = findForward(pattern, p, &e);
        if (r < 0 || r > start) break;
        best = r;
        bestEnd = e;
        p = r + 1;
    }
    if (best >= 0 && end) *end = bestEnd;
    return best;
}

// Search commands.

FXint FXText::onCmdSearchSel(FXObject*, FXSelector sel, void*) {
    FXWString string;
    if (!getDNDData(FROM_SELECTION, stringType, string) || string.isEmpty()) {
        getApp()->beep();
        return 1;
    }
    FXint p = cursorpos;
    FXuint flags = SEARCH_WRAP;
    if (FXSELID(sel) == ID_SEARCH_FORW_SEL) {
        // Starting behind the selection, or one unit before it when going backwards, keeps the
        // search from finding the selected text itself again.
        if (isPosSelected(p)) p = selendpos;
    } else {
        if (isPosSelected(p)) p = selstartpos - 1;
        flags |= SEARCH_BACKWARD;
    }
    FXint end = -1;
    // A selection at the beginning of the text gives p = -1 in a backward search; that counts as
    // not found.
    const FXint r = p < 0 ? -1 : findText(string, p, flags, &end);
    // A hit inside the present selection is treated as a failure and beeps, since selecting it
    // would lead nowhere new.
    if (r >= 0 && !isPosSelected(r)) {
        setAnchorPos(r);
        extendSelection(end, 0, TRUE);
        setCursorPos(end, FALSE);
        makePositionVisible(r);
        makePositionVisible(end);
    } else {
        getApp()->beep();
    }
    return 1;
}

// The result is -1 for a backward search when the selection begins at 0, so callers must test it
// before they search.
FXint FXText::searchStart(FXuint mode) const {
    if (!isPosSelected(cursorpos)) return cursorpos;
    return (mode & SEARCH_BACKWARD) ? selstartpos - 1 : selendpos;
}

// Selects the match and leaves the caret at its end, where a repeated forward search goes on. When
// nothing is found it beeps and changes neither selection nor caret.
FXbool FXText::searchOnce(const FXWString& text, FXuint mode) {
    const FXint p = searchStart(mode);
    FXint end = -1;
    const FXint r = p < 0 ? -1 : findText(text, p, mode | SEARCH_WRAP, &end);
    if (r < 0) {
        getApp()->beep();
        return FALSE;
    }
    setAnchorPos(r);
    extendSelection(end, 0, TRUE);
    setCursorPos(end, TRUE);
    makePositionVisible(r);
    // The end is asked for last, after the start, because that is where the caret stands.
    makePositionVisible(end);
    return TRUE;
}

// Finds and replaces in one step, without selecting the match first. The search starts outside a
// selection that holds the caret, so it is the next match that changes and not the selected text.
FXbool FXText::replaceOnce(const FXWString& text, const FXWString& with, FXuint mode) {
    const FXint p = searchStart(mode);
    FXint end = -1;
    const FXint r = p < 0 ? -1 : findText(text, p, mode | SEARCH_WRAP, &end);
    if (r < 0) {
        getApp()->beep();
        return FALSE;
    }
    replaceText(r, end - r, with, TRUE);
    // The caret goes behind the new text, so a repeated forward replace does not search it again.
    // With r 10 and five new units it lands at 15, whatever the length of the old match.
    setCursorPos(r + with.length(), TRUE);
    makePositionVisible(cursorpos);
    markEdit();
    return TRUE;
}

// Every match from the start of the text to its end, forward, each search
// starting after the previous replacement (one unit further after an
// empty match).
void FXText::replaceAll(const FXWString& text, const FXWString& with, FXuint mode) {
    // last stays -1 until something has been replaced, which tells the beep from the final caret
    // move. length is read anew in each round because the replacements change it.
    FXint p = 0, last = -1;
    while (p <= length) {
        FXint end = -1;
        // The backward bit is dropped because the loop relies on matches at or after p.
        const FXint r = findText(text, p, (mode & ~SEARCH_BACKWARD) | SEARCH_WRAP, &end);
        if (r < 0) break;
        replaceText(r, end - r, with, TRUE);
        last = r + with.length();
        // Going on behind the new text keeps a replacement that contains the pattern from being
        // matched again: "a" to "aa" in "aba" gives "aabaa" after two rounds and then stops. An
        // empty match would otherwise be found at the same place again.
        p = end == r ? last + 1 : last;
    }
    if (last < 0) {
        getApp()->beep();
        return;
    }
    setCursorPos(last, TRUE);
    makePositionVisible(cursorpos);
    markEdit();
}

FXint FXText::onCmdSearch(FXObject*, FXSelector, void*) {
    // One dialog object serves all rounds, so its fields are still there when it opens again. DONE
    // leaves without a search, SEARCH makes one and leaves, and any other code searches and shows
    // the dialog again.
    FXSearchDialog dialog(this, u"Search");
    for (;;) {
        const FXuint code = dialog.execute(PLACEMENT_CURSOR);
        if (code == FXSearchDialog::DONE) break;
        if (code == FXSearchDialog::SEARCH) {
            update();
            searchOnce(dialog.getSearchText(), dialog.getSearchMode());
            break;
        }
        searchOnce(dialog.getSearchText(), dialog.getSearchMode());
    }
    return 1;
}

// Runs like onCmdSearch: REPLACE and REPLACE_ALL act once and leave, while any other code replaces
// one match and brings the dialog back.
FXint FXText::onCmdReplace(FXObject*, FXSelector, void*) {
    FXReplaceDialog dialog(this, u"Replace");
    for (;;) {
        const FXuint code = dialog.execute(PLACEMENT_CURSOR);
        if (code == FXReplaceDialog::DONE) break;
        if (code == FXReplaceDialog::REPLACE_ALL) {
            update();
            replaceAll(dialog.getSearchText(), dialog.getReplaceText(), dialog.getSearchMode());
            break;
        }
        if (code == FXReplaceDialog::REPLACE) {
            update();
            replaceOnce(dialog.getSearchText(), dialog.getReplaceText(), dialog.getSearchMode());
            break;
        }
        replaceOnce(dialog.getSearchText(), dialog.getReplaceText(), dialog.getSearchMode());
    }
    return 1;
}

// Go-to.

FXint FXText::onCmdGotoLine(FXObject*, FXSelector, void*) {
    // Rows count from 0 inside and from 1 in the dialog. They are rows as displayed, so with word
    // wrapping a long line takes up several numbers.
    FXint value = cursorrow + 1;
    if (FXInputDialog::getInteger(value, this, u"Goto Line", u"&Goto line number:", NULL, 1, 2147483647)) {
        update();
        setCursorRow(value - 1, TRUE);
        makePositionVisible(cursorpos);
    }
    return 1;
}

FXint FXText::onCmdGotoSelected(FXObject*, FXSelector, void*) {
    FXWString string;
    if (!getDNDData(FROM_SELECTION, stringType, string)) {
        getApp()->beep();
        return 1;
    }
    // The selected number counts from 1 as in the go-to dialog.
    setCursorRow(FXIntVal(string) - 1, TRUE);
    makePositionVisible(cursorpos);
    return 1;
}

FXint FXText::onCmdGotoMatching(FXObject*, FXSelector, void*) {
    if (cursorpos > 0) {
        const FXint m = findMatching(cursorpos - 1, 0, length, getChar(cursorpos - 1), 1);
        if (m >= 0) {
            // The caret lands behind the match, so the same command leads back. In "(ab)" with the
            // caret at 4, the bracket at 3 matches 0 and the caret goes to 1; from there the
            // bracket at 0 leads to 4 again.
            setCursorPos(m + 1, FALSE);
            makePositionVisible(cursorpos);
            return 1;
        }
    }
    getApp()->beep();
    return 1;
}

FXint FXText::onCmdSelectMatching(FXObject*, FXSelector, void*) {
    if (cursorpos > 0) {
        const FXint m = findMatching(cursorpos - 1, 0, length, getChar(cursorpos - 1), 1);
        if (m >= 0) {
            if (cursorpos < m) {
                // The match lies further on, so the selection begins with the bracket before the
                // caret and takes in the closing one. In "(ab)" with the caret at 1, m is 3 and
                // units 0 to 3 are selected.
                setAnchorPos(cursorpos - 1);
                extendSelection(m + 1, 0, TRUE);
            } else {
                setAnchorPos(m);
                extendSelection(cursorpos, 0, TRUE);
            }
            return 1;
        }
    }
    getApp()->beep();
    return 1;
}

FXint FXText::onCmdSelectBlock(FXObject*, FXSelector sel, void*) {
    const FXint pair = FXint(FXSELID(sel) - ID_SELECT_BRACE);
    // Tested before the strings are indexed, since the fourth identifier has no entry in them.
    if (pair >= kBracketPairs) {
        getApp()->beep();
        return 1;
    }
    const FXwchar l = kLeftBrackets[pair], r = kRightBrackets[pair];
    // Each level looks one block further out. In "{a{b}c}" with the caret at 4, level 1 gives the
    // brackets at 2 and 4; when that block is already selected, level 2 gives 0 and 6.
    for (FXint level = 1;; ++level) {
        const FXint b = matchBackward(cursorpos - 1, 0, l, r, level);
        const FXint e = matchForward(cursorpos, length, l, r, level);
        // e <= b also covers a failed forward search. Running out of enclosing brackets is what
        // ends the loop when the blocks inside are selected already.
        if (b < 0 || e <= b) {
            getApp()->beep();
            return 1;
        }
        // A block that is selected already: the enclosing one.
        if (isPosSelected(b) && isPosSelected(e + 1)) continue;
        setAnchorPos(b);
        extendSelection(e + 1, 0, TRUE);
        return 1;
    }
}

FXint FXText::onCmdBlockBeg(FXObject*, FXSelector sel, void*) {
    const FXint pair = FXint(FXSELID(sel) - ID_LEFT_BRACE);
    FXint p = cursorpos - 1;
    if (pair < kBracketPairs && p > 0) {
        // With the caret already behind an opening bracket the search starts before it, so
        // repeating the command moves outwards. In "{a{b" the caret goes from 3 to 1.
        if (getChar(p) == kLeftBrackets[pair]) p = cursorpos - 2;
        const FXint b = matchBackward(p, 0, kLeftBrackets[pair], kRightBrackets[pair], 1);
        if (b >= 0) {
            setCursorPos(b + 1, FALSE);
            makePositionVisible(cursorpos);
            return 1;
        }
    }
    getApp()->beep();
    return 1;
}

FXint FXText::onCmdBlockEnd(FXObject*, FXSelector sel, void*) {
    const FXint pair = FXint(FXSELID(sel) - ID_RIGHT_BRACE);
    FXint p = cursorpos;
    if (pair < kBracketPairs && p < length) {
        // With the caret already in front of a closing bracket the search starts after it. In
        // "{a{b}c}" the caret goes from 3 to 4, then to 6, and a third call beeps.
        if (getChar(p) == kRightBrackets[pair]) ++p;
        const FXint e = matchForward(p, length, kLeftBrackets[pair], kRightBrackets[pair], 1);
        if (e >= 0) {
            setCursorPos(e, FALSE);
            makePositionVisible(cursorpos);
            return 1;
        }
    }
    getApp()->beep();
    return 1;
}
