#include "framework/FXQUserDAOperation.h"

namespace {

// The registry lives from before main to the end of the process; at exit it
// deletes what the program left registered.
struct user_operation_registry {
    FXQUserDAOperationList operations;
    ~user_operation_registry() { deleteAllUserOperations(); }
};

user_operation_registry& registry() {
    static user_operation_registry r;
    return r;
}

[[maybe_unused]] const bool registry_made = (registry(), true);

}  // namespace

FXQUserDAOperation::FXQUserDAOperation() : id(0), historySerial(0) { registerUserOperation(this); }

FXQUserDAOperation::~FXQUserDAOperation() {
    FXQUserDAOperationList& list = userOperations();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == this) {
            list.erase(it);
            break;
        }
}

FXuint FXQUserDAOperation::weight() { return 0; }

void FXQUserDAOperation::describe(FXWString&) {}

bool FXQUserDAOperation::execute() { return true; }

void FXQUserDAOperation::aimAt(const FXQUserDATarget& sectors) { aimedAt = sectors; }

FXQUserDAOperationList& userOperations() { return registry().operations; }

FXuint registerUserOperation(FXQUserDAOperation* operation) {
    FXuint id = 1;
    while (findUserOperation(id) != userOperations().end()) ++id;
    userOperations().push_back(operation);
    operation->id = id;
    return id;
}

FXQUserDAOperationList::iterator findUserOperation(FXuint id) {
    FXQUserDAOperationList& list = userOperations();
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->id == id) return it;
    return list.end();
}

FXQUserDAOperation* findUserOperationBySerial(FXuint serial) {
    for (FXQUserDAOperation* op : userOperations())
        if (op->historySerial == serial) return op;
    return nullptr;
}

void deleteAllUserOperations() {
    FXQUserDAOperationList& list = userOperations();
    // Each destructor unregisters its own object.
    while (!list.empty()) delete list.front();
}

bool applyUserOperation(FXuint id) {
    auto it = findUserOperation(id);
    return it != userOperations().end() && (*it)->execute();
}

void releaseUserOperation(FXuint serial) {
    // Serial 0 is what the model answers for a command it did not record:
    // no record of it is ever dropped.
    if (serial == 0) return;
    if (FXQUserDAOperation* op = findUserOperationBySerial(serial)) delete op;
}

void recordUserOperationWeight(FXuint id, FXuint* weight) {
    auto it = findUserOperation(id);
    if (it != userOperations().end()) *weight = (*it)->weight();
}
