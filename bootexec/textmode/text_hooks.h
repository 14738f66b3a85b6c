#pragma once
// The boot screen's answers to the model: the handlers that the text-mode
// program installs into the model's hooks, and the operation screens built
// from the model's pending operations.

#include <cstdint>

// Installs every text-mode handler, keeping the handlers installed before.
void install_text_hooks();
// Puts the kept handlers back.
void restore_text_hooks();

// One screen per pending operation of the model, before the commit.
void build_operation_screens(bool power_off);

// The handlers, for the hooks of the same names.
std::uint32_t text_io_error(std::uint32_t disk, std::uint32_t op, std::uint32_t sector);
std::uint32_t text_lock_query(std::uint32_t caller, std::uint32_t volume_status, const char* users);
void text_lock_progress(std::uint32_t caller, std::uint32_t done, std::uint32_t total);
void text_phase_progress(std::uint32_t holder_id, std::uint8_t phase, std::uint32_t done,
                         std::uint32_t total);
void text_operation_notice(std::uint32_t code);
std::uint32_t text_error_report(std::uint32_t disk, std::uint32_t holder_id, std::uint32_t code,
                                std::uint8_t message_code, const char* text, std::uint8_t flag);
void text_progress(std::uint32_t done, std::uint32_t total);
