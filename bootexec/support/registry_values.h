#pragma once
// Registry values by 8-bit names. The key is root and path joined; keys are
// opened without regard to case. Every native status is returned as it is.

#include "platform/nt/nt_api.h"

// Reads a value of the given type whose data is exactly length bytes into
// out. A value of another type fails with STATUS_OBJECT_TYPE_MISMATCH, one
// of another length with STATUS_INFO_LENGTH_MISMATCH (or the query's own
// overflow status); out is then left as it was.
NTSTATUS registry_read_value(const char* root, const char* path, const char* name, ULONG type, void* out,
                             ULONG length);
// Creates the key when it is missing and sets the value.
NTSTATUS registry_write_value(const char* root, const char* path, const char* name, ULONG type,
                              const void* data, ULONG length);
NTSTATUS registry_delete_value(const char* root, const char* path, const char* name);
