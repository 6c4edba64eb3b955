// The zlib decoder of inflate.h: a bit reader over the stream, canonical Huffman codes decoded
// by counting codes of each length, and the copies of the length/distance pairs.
#include "support/inflate.h"

namespace {

struct Bits {
    const unsigned char* In;
    size_t Size, At = 0;
    unsigned long Buffer = 0;
    int Count = 0;
    bool Short = false;

    unsigned Take(int n)
    {
        while (Count < n) {
            if (At >= Size) {
                Short = true;
                return 0;
            }
            Buffer |= (unsigned long)In[At++] << Count;
            Count += 8;
        }
        unsigned v = (unsigned)(Buffer & ((1ul << n) - 1));
        Buffer >>= n;
        Count -= n;
        return v;
    }
};

struct Huffman {
    short Counts[16];
    short Symbols[320];
};

// Builds the code of `n` lengths; false for a set of lengths that is over-subscribed.
bool Build(Huffman* h, const short* lengths, int n)
{
    for (short& c : h->Counts)
        c = 0;
    for (int s = 0; s < n; s++)
        h->Counts[lengths[s]]++;
    int left = 1;
    for (int len = 1; len < 16; len++) {
        left = left * 2 - h->Counts[len];
        if (left < 0)
            return false;
    }
    short offsets[16];
    offsets[1] = 0;
    for (int len = 1; len < 15; len++)
        offsets[len + 1] = (short)(offsets[len] + h->Counts[len]);
    for (int s = 0; s < n; s++)
        if (lengths[s])
            h->Symbols[offsets[lengths[s]]++] = (short)s;
    return true;
}

int Decode(Bits* b, const Huffman* h)
{
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; len++) {
        code |= (int)b->Take(1);
        int count = h->Counts[len];
        if (code - count < first)
            return h->Symbols[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
        if (b->Short)
            return -1;
    }
    return -1;
}

const short kLengthBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                             35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const short kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int kDistBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const short kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

const char* Codes(Bits* b, std::string* out, const Huffman* lengths, const Huffman* distances)
{
    for (;;) {
        int symbol = Decode(b, lengths);
        if (symbol < 0)
            return "a code that is not in the table";
        if (symbol < 256) {
            out->push_back((char)symbol);
            continue;
        }
        if (symbol == 256)
            return nullptr;
        symbol -= 257;
        if (symbol >= 29)
            return "a length symbol out of range";
        size_t length = (size_t)kLengthBase[symbol] + b->Take(kLengthExtra[symbol]);
        int d = Decode(b, distances);
        if (d < 0 || d >= 30)
            return "a distance symbol out of range";
        size_t distance = (size_t)kDistBase[d] + b->Take(kDistExtra[d]);
        if (distance > out->size())
            return "a distance before the start";
        for (size_t k = 0; k < length; k++)
            out->push_back((*out)[out->size() - distance]);
        if (b->Short)
            return "the stream ends inside a block";
    }
}

const char* Dynamic(Bits* b, std::string* out)
{
    static const short kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nlen = (int)b->Take(5) + 257, ndist = (int)b->Take(5) + 1, ncode = (int)b->Take(4) + 4;
    if (nlen > 286 || ndist > 30)
        return "too many codes";
    short lengths[320] = {};
    for (int k = 0; k < ncode; k++)
        lengths[kOrder[k]] = (short)b->Take(3);
    Huffman code;
    if (!Build(&code, lengths, 19))
        return "a bad code length code";
    for (int k = 0; k < nlen + ndist;) {
        int symbol = Decode(b, &code);
        if (symbol < 0)
            return "a bad code length";
        if (symbol < 16) {
            lengths[k++] = (short)symbol;
            continue;
        }
        short repeat = 0;
        int times;
        if (symbol == 16) {
            if (k == 0)
                return "a repeat with nothing before it";
            repeat = lengths[k - 1];
            times = 3 + (int)b->Take(2);
        } else {
            times = symbol == 17 ? 3 + (int)b->Take(3) : 11 + (int)b->Take(7);
        }
        if (k + times > nlen + ndist)
            return "code lengths past their count";
        while (times--)
            lengths[k++] = repeat;
    }
    Huffman lengthCode, distanceCode;
    if (!Build(&lengthCode, lengths, nlen) || !Build(&distanceCode, lengths + nlen, ndist))
        return "a bad code";
    return Codes(b, out, &lengthCode, &distanceCode);
}

const char* Fixed(Bits* b, std::string* out)
{
    short lengths[288 + 30];
    int k = 0;
    for (; k < 144; k++) lengths[k] = 8;
    for (; k < 256; k++) lengths[k] = 9;
    for (; k < 280; k++) lengths[k] = 7;
    for (; k < 288; k++) lengths[k] = 8;
    for (; k < 288 + 30; k++) lengths[k] = 5;
    Huffman lengthCode, distanceCode;
    Build(&lengthCode, lengths, 288);
    Build(&distanceCode, lengths + 288, 30);
    return Codes(b, out, &lengthCode, &distanceCode);
}

const char* Stored(Bits* b, std::string* out)
{
    b->Buffer = 0;   // to the byte
    b->Count = 0;
    if (b->At + 4 > b->Size)
        return "the stream ends in a stored block's header";
    unsigned len = b->In[b->At] | b->In[b->At + 1] << 8;
    unsigned nlen = b->In[b->At + 2] | b->In[b->At + 3] << 8;
    b->At += 4;
    if ((len ^ 0xFFFF) != nlen)
        return "a stored block whose length and its complement disagree";
    if (b->At + len > b->Size)
        return "the stream ends inside a stored block";
    out->append((const char*)b->In + b->At, len);
    b->At += len;
    return nullptr;
}

}  // namespace

InflateResult ZlibInflate(const unsigned char* in, size_t size)
{
    InflateResult r = {false, "", ""};
    if (size < 6) {
        r.Error = "shorter than a zlib stream";
        return r;
    }
    if ((in[0] & 0x0F) != 8 || (in[0] << 8 | in[1]) % 31 != 0 || (in[1] & 0x20)) {
        r.Error = "not a zlib header";
        return r;
    }
    Bits b = {in + 2, size - 2};
    for (int last = 0; !last;) {
        last = (int)b.Take(1);
        unsigned type = b.Take(2);
        const char* error = type == 0   ? Stored(&b, &r.Data)
                            : type == 1 ? Fixed(&b, &r.Data)
                            : type == 2 ? Dynamic(&b, &r.Data)
                                        : "a block of the reserved type";
        if (!error && b.Short)
            error = "the stream ends inside a block";
        if (error) {
            r.Error = error;
            return r;
        }
    }
    size_t at = 2 + b.At;   // the checksum follows the last block's byte
    if (at + 4 > size) {
        r.Error = "no Adler-32 after the blocks";
        return r;
    }
    unsigned long a = 1, s = 0;
    for (unsigned char c : r.Data) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    unsigned long stored = (unsigned long)in[at] << 24 | in[at + 1] << 16 | in[at + 2] << 8 | in[at + 3];
    if (stored != (s << 16 | a)) {
        r.Error = "the Adler-32 does not match the data";
        return r;
    }
    if (at + 4 != size) {
        r.Error = "bytes after the Adler-32";
        return r;
    }
    r.Ok = true;
    return r;
}

unsigned long Crc32Of(const unsigned char* data, size_t size)
{
    unsigned long crc = 0xFFFFFFFFul;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++)
            crc = crc & 1 ? 0xEDB88320ul ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFul;
}
