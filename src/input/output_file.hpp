// Whether the file being read is the one the output goes into: a report or a
// document written into the file it reads would read its own lines back as
// chunks (`vornelix f.avi >> f.avi`) or overwrite the bytes still to be read
// (`1<>f.avi`). Every view asks this once, after the open and before the
// first read, and refuses such a file.
#pragma once

namespace vornelix {

// True when `output_fd` is a regular file that `fd` has open too (the same
// device and inode) and the output's next byte lands at or before that
// file's end: its offset, or the end itself when it appends. An output
// placed past the end writes beyond every byte there is to read. False for
// any other output, and for a descriptor below 0.
bool is_output_file(int fd, int output_fd);

}  // namespace vornelix
