#pragma once
// The drive-letter record that carries the volumes' letters across the
// restart: a ".let" file beside the program, and during a script run the
// disk sector that holds that file's data (the trace sector).

#include <cstddef>
#include <cstdint>

enum letter_record_state : uint8_t {
    letters_run_script = 0,
    letters_reapply = 1,
    letters_clean_up = 2,
};

constexpr uint32_t recorded_letters = 24;  // C to Z

#pragma pack(push, 1)
struct letter_entry {
    uint8_t signature[4];  // NT disk signature of the volume's disk, little-endian; 0 none
    uint8_t start[4];      // first sector of the volume's partition, little-endian
};
struct letter_state_record {
    uint8_t state;
    uint8_t reserved[3];
    letter_entry entries[recorded_letters];  // entries[i] for the letter 'C' + i
};
#pragma pack(pop)
static_assert(sizeof(letter_entry) == 8);
static_assert(offsetof(letter_state_record, entries) == 4);
static_assert(sizeof(letter_state_record) == 196);

// The record of a state: for state 1 an entry per volume lettered C to Z
// (the later of two volumes with one letter wins); zeros otherwise.
letter_state_record build_letter_record(uint8_t state);

// Takes the sector that the model's trace pair names as the record's place
// when it lies on its disk and its first 196 bytes equal `expected` (null:
// never). The sector is kept in a buffer of its own for the later writes;
// any other sector is refused and the trace pair set to 0.
void take_trace_sector(const uint8_t* expected);

// Forgets the sector taken (a new run of the model starts without one).
void forget_trace_sector();

// Writes the record of the state into the first 196 bytes of the trace
// sector; nothing without an accepted trace sector.
void write_letter_record(uint8_t state);

// For the model's volumes-changed hook: the record in state 1.
void letter_record_hook();
