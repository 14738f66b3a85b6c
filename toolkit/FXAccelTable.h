#pragma once
// Key combinations mapped to messages. A key is the keysym in the low 16
// bits and the modifiers Shift, Control and Alt above them; Caps Lock and
// the button bits never take part.
#include "toolkit/FXObject.h"

#include <map>

// The key of a keysym with modifier state bits.
#define MKUINT_ACCEL(code, state) MKUINT(code, (state)&0xD)

class FXAccelTable : public FXObject {
    FXDECLARE(FXAccelTable)
protected:
    struct FXAccelKey {
        FXObject* target;
        FXSelector messagedn;  // sent on the press, 0 for none
        FXSelector messageup;  // sent on the release, 0 for none
    };
    std::map<FXuint, FXAccelKey> keys;

public:
    FXAccelTable();
    // Inserts, or replaces the key's entry.
    void addAccel(FXuint hotkey, FXObject* target = NULL, FXSelector seldn = 0, FXSelector selup = 0);
    void removeAccel(FXuint hotkey);
    FXbool hasAccel(FXuint hotkey) const;
    FXObject* targetOfAccel(FXuint hotkey) const;

    FXint onKeyPress(FXObject* sender, FXSelector sel, void* ptr);
    FXint onKeyRelease(FXObject* sender, FXSelector sel, void* ptr);

    // Only the object part: entries are not saved.
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXAccelTable() override;

private:
    FXint send(FXObject* sender, const void* ptr, FXSelector FXAccelKey::*message);
};
