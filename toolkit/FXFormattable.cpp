/*
 * The address of one static byte serves as ICU's class id.
 */
#include "toolkit/FXFormattable.h"

UClassID FXFormattable::getStaticClassID() {
    static char identity = 0;
    return &identity;
}

UClassID FXFormattable::getDynamicClassID() const { return getStaticClassID(); }
