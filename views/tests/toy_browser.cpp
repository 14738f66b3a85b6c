/*
 * Sends Recorder messages of types 1 to 0xFFFF to onAny.
 */
#include "views/tests/toy_browser.h"

namespace toy {

FXDEFMAP(Recorder) RecorderMap[] = {
    FXMAPTYPES(1, 0xFFFF, Recorder::onAny),
};

FXIMPLEMENT(Recorder, FXObject, RecorderMap, ARRAYNUMBER(RecorderMap))

}  // namespace toy
