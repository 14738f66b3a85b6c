// The first contribution to the image's unwind tables: this object comes
// first on the link line and is compiled without unwind tables of its own,
// so the marker's address is where the tables begin.
extern "C" __attribute__((section(".eh_frame"), aligned(4), used)) const char native_eh_frame_begin[] = {};
