// Fuzz target of the phone marker: IsPhoneDisabled, DisablePhone and EnablePhone on any number
// in a heap block of exactly the 129-byte phone slot.
#include "fuzz_support.h"
#include "formats/orvanta1.h"

static const size_t kPhoneSlot = 129;
static const size_t kMaxMarkedNumber = kPhoneSlot - 1 - PHONE_MARKER_LEN;

static int Marked(const char* phone)
{
    size_t n = strlen(phone);
    return n > PHONE_MARKER_LEN && memcmp(phone + n - PHONE_MARKER_LEN, PHONE_MARKER, PHONE_MARKER_LEN) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The marker test alone reads nothing past the text's own terminator.
    char* exact = ExactText(data, size, kPhoneSlot - 1);
    FUZZ_CHECK(IsPhoneDisabled(exact) == Marked(exact), "\"%s\"", exact);
    char* original = strdup(exact);
    free(exact);

    char* slot = (char*)malloc(kPhoneSlot);
    memset(slot, 0x5A, kPhoneSlot);
    strcpy(slot, original);
    size_t length = strlen(original);
    int wasMarked = Marked(original);

    // A marked number, an empty string (nothing to switch off) and a number without room for the
    // marker stay as they are; any other gets the marker once.
    DisablePhone(slot);
    if (wasMarked || length == 0 || length > kMaxMarkedNumber) {
        FUZZ_CHECK(strcmp(slot, original) == 0, "\"%s\" became \"%s\"", original, slot);
    } else {
        FUZZ_CHECK(IsPhoneDisabled(slot) && strlen(slot) == length + PHONE_MARKER_LEN, "\"%s\" became \"%s\"",
                   original, slot);
        DisablePhone(slot);
        FUZZ_CHECK(strlen(slot) == length + PHONE_MARKER_LEN, "twice: \"%s\"", slot);
    }
    EnablePhone(slot);
    FUZZ_CHECK(!IsPhoneDisabled(slot) || (wasMarked && Marked(slot)), "\"%s\" enabled is \"%s\"", original, slot);
    if (wasMarked)
        FUZZ_CHECK(strlen(slot) == length - PHONE_MARKER_LEN && strncmp(slot, original, strlen(slot)) == 0,
                   "\"%s\" enabled is \"%s\"", original, slot);
    else
        FUZZ_CHECK(strcmp(slot, original) == 0, "\"%s\" disabled and enabled is \"%s\"", original, slot);
    EnablePhone(NULL);
    DisablePhone(NULL);
    FUZZ_CHECK(!IsPhoneDisabled(NULL), "null");
    free(slot);
    free(original);
    return 0;
}
