// A small zlib decoder for the tests of the image files: the stream's header, deflate blocks of
// every kind (stored, fixed and dynamic codes) and the Adler-32 of what they hold, checked.
#pragma once
#include <string>

struct InflateResult {
    bool        Ok;
    std::string Error;   // why not, when not
    std::string Data;
};

InflateResult ZlibInflate(const unsigned char* stream, size_t size);

// The CRC-32 of PNG chunks and zip files.
unsigned long Crc32Of(const unsigned char* data, size_t size);
