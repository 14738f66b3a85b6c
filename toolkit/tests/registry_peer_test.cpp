// A class registered from this unit's static initialisers; the registry
// tests find it by name from another unit, whatever the order in which the
// two units were initialised.
#include "toolkit/FXObject.h"
#include "toolkit/tests/registry_peer.h"

class TkRegPeer : public FXObject {
    FXDECLARE(TkRegPeer)
};
FXIMPLEMENT(TkRegPeer, FXObject, NULL, 0)

const FXMetaClass* registryPeerClass() { return &TkRegPeer::metaClass; }
