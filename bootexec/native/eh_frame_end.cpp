// The terminator of the image's unwind tables (an entry of length 0): this
// object's library comes last on the link line, after every library whose
// members bring tables of their own.
extern "C" __attribute__((section(".eh_frame"), aligned(4), used)) const int native_eh_frame_end[] = {0};
