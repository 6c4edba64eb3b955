// Fuzz target of rassim's phonebook parser: any bytes as a phonebook file (in a block of exactly
// their size, not terminated), then every lookup the service makes on what was parsed: entries by
// name, the alternates walk, the [lines] suffix rule, each line's behaviour words and the counters
// its traffic options give over a connection's life.
#include "fuzz_support.h"
#include "rassim/phonebook.h"
#include "rassim/lines.h"
#include "rassim/traffic.h"
#include "rassim/bounded_text.h"
#include <strings.h>

// The service's own unprotect needs the platform's per-user data protection, which has no native
// counterpart: a protected value cannot be turned back here, a plain one is copied as there.
int PbkUnprotectPassword(const char* value, char* plain, DWORD size)
{
    if (strncasecmp(value, "protected:", 10) == 0)
        return 0;
    return RsCopy(plain, size, value);
}

// The counters of a direction at connect, just before and at its burst, and far later: at connect
// they hold the start value (and a burst due at once), and a frame is there for every 1500 bytes.
static void CheckTraffic(const char* text, const TrafficDirection& d)
{
    const ULONGLONG times[] = { 0, d.BurstMs ? d.BurstMs - 1 : 0, d.BurstMs, 4294967295ull, 0xFFFFFFFFFFFFull };
    for (ULONGLONG ms : times) {
        TrafficCount n = TrafficAt(&d, ms);
        if (ms == 0)
            FUZZ_CHECK(n.Bytes == (DWORD)(d.Start + (d.BurstMs == 0 ? d.Burst : 0)), "\"%s\" bytes at connect", text);
        if (ms < 4294967295ull)   // below the frame counter's own wrap
            FUZZ_CHECK((ULONGLONG)n.Frames * TRAFFIC_FRAME_BYTES >= n.Bytes, "\"%s\" %lu frames for %lu bytes at %llu ms",
                       text, n.Frames, n.Bytes, ms);
    }
}

#define CHECK_FIELD(e, field) \
    FUZZ_CHECK(RsFieldLength((e).field, sizeof (e).field) >= 0, "[%.40s] " #field " has no terminator", (e).Name)

static void CheckEntry(const Phonebook& pb, const PbkEntry& e)
{
    CHECK_FIELD(e, Name);
    CHECK_FIELD(e, PhoneNumber);
    CHECK_FIELD(e, Alternates);
    CHECK_FIELD(e, UserName);
    CHECK_FIELD(e, Password);
    CHECK_FIELD(e, Domain);
    FUZZ_CHECK(e.Name[0], "an entry without a name");
    FUZZ_CHECK(PbkFindEntry(&pb, e.Name) == &e, "[%s] is not found by its name", e.Name);

    char* number = (char*)malloc(RAS_MaxPhoneNumber + 1);
    const char* cursor = e.Alternates;
    int r, count = 0;
    while ((r = PbkNextAlternate(&cursor, number, RAS_MaxPhoneNumber + 1)) > 0) {
        FUZZ_CHECK(number[0] && number[0] != ';', "[%s] empty alternate", e.Name);
        count++;
    }
    FUZZ_CHECK(r == 0 || e.Corrupt, "[%s] an overlong alternate in an entry that is not corrupt", e.Name);
    FUZZ_CHECK(cursor >= e.Alternates && cursor <= e.Alternates + strlen(e.Alternates), "[%s] cursor", e.Name);
    free(number);

    const PbkLine* line = PbkMatchLine(&pb, e.PhoneNumber);
    if (line) {
        size_t n = strlen(line->Number), dialed = strlen(e.PhoneNumber);
        FUZZ_CHECK(n > 0 && n <= dialed && strcasecmp(e.PhoneNumber + dialed - n, line->Number) == 0,
                   "[%s] %s matched line %s", e.Name, e.PhoneNumber, line->Number);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > PBK_MAX_FILE)
        return 0;
    char* text = (char*)malloc(size ? size : 1);
    memcpy(text, data, size);
    static Phonebook pb;
    DWORD result = PbkParse(text, (DWORD)size, &pb);
    FUZZ_CHECK(result == 0, "parse result %lu", result);
    FUZZ_CHECK(pb.EntryCount >= 0 && pb.EntryCount <= PBK_MAX_ENTRIES, "%d entries", pb.EntryCount);
    FUZZ_CHECK(pb.LineCount >= 0 && pb.LineCount <= PBK_MAX_LINES, "%d lines", pb.LineCount);
    FUZZ_CHECK(pb.Devices <= PBK_MAX_DEVICES, "%lu devices", pb.Devices);
    FUZZ_CHECK(pb.ExtraCount <= PBK_MAX_DEVICES, "%lu extra devices", pb.ExtraCount);
    for (DWORD i = 0; i < pb.ExtraCount && i < PBK_MAX_DEVICES; i++)
        FUZZ_CHECK(PbkDeviceKindType(pb.ExtraKinds[i]) != 0, "extra device %lu has kind %u", i, pb.ExtraKinds[i]);
    for (int i = 0; i < PBK_MAX_PROBLEMS && i < pb.ProblemCount; i++)
        FUZZ_CHECK(RsFieldLength(pb.Problems[i], PBK_PROBLEM_SIZE) >= 0, "problem %d has no terminator", i);
    for (int i = 0; i < pb.EntryCount; i++)
        CheckEntry(pb, pb.Entries[i]);
    for (int i = 0; i < pb.LineCount; i++) {
        const PbkLine& line = pb.Lines[i];
        FUZZ_CHECK(RsFieldLength(line.Number, sizeof line.Number) >= 0, "line %d number", i);
        FUZZ_CHECK(RsFieldLength(line.Behaviour, sizeof line.Behaviour) >= 0, "line %d behaviour", i);
        LineBehaviour behaviour;
        char* problem = (char*)malloc(64);
        if (!ParseLineBehaviour(line.Behaviour, &behaviour, problem, 64))
            FUZZ_CHECK(problem[0], "\"%s\" refused without a reason", line.Behaviour);
        else {
            FUZZ_CHECK(RsFieldLength(behaviour.Ip, sizeof behaviour.Ip) >= 0, "\"%s\" ip", line.Behaviour);
            CheckTraffic(line.Behaviour, behaviour.Traffic.Rx);
            CheckTraffic(line.Behaviour, behaviour.Traffic.Tx);
        }
        free(problem);
        // The line's own number dials itself.
        FUZZ_CHECK(!line.Number[0] || PbkMatchLine(&pb, line.Number), "%s does not match itself", line.Number);
    }
    PbkFree(&pb);
    free(text);
    return 0;
}
