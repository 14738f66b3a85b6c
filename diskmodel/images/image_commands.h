#pragma once

struct OperationContext;
struct api_call;

// da_set handlers of the image-backed model: open_archive, archive_speed
// and check_archive. False for any other code.
bool image_command(OperationContext& c, api_call& call);
