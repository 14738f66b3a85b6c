#pragma once
// The pending operations read through the operations API: the list mode,
// the current operation and the part of it that the object codes answer.

#include "bootexec/screens/operation_source.h"

class model_operation_source : public operation_source {
public:
    void start() override;
    bool more() override;
    void next() override;
    void finish() override;
    // Selects the part's disk as the current disk, whose geometry and sector
    // size the part is measured with.
    operation_part part(unsigned which) override;
    std::uint32_t code() override;
    std::uint32_t parameter() override;
    std::uint32_t duration() override;
};
