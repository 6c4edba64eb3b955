// RasGetErrorStringA: the English text of every error rassim gives, of the common service errors
// and of the system errors its calls return. A buffer too small gives ERROR_INSUFFICIENT_BUFFER;
// a missing buffer or a code without a text gives ERROR_INVALID_PARAMETER.
#include <windows.h>
#include <ras.h>
#include <raserror.h>
#include <string.h>

namespace {

// One row of the lookup table. The text is a string literal, so it lasts for the life of the
// module and is never freed.
struct ErrorText {
    UINT Code;
    const char* Text;
};

const ErrorText kTexts[] = {
    { ERROR_INVALID_HANDLE,              "The connection handle is not valid." },
    { ERROR_NOT_ENOUGH_MEMORY,           "Not enough memory is available to complete the operation." },
    { ERROR_INVALID_PARAMETER,           "A parameter is not valid." },
    { ERROR_INSUFFICIENT_BUFFER,         "The buffer is too small for the text." },
    { ERROR_INVALID_NAME,                "The entry name is not valid." },
    { ERROR_ALREADY_EXISTS,              "An entry with this name already exists." },
    { PENDING,                           "An operation is pending." },
    { ERROR_INVALID_PORT_HANDLE,         "The port handle is not valid." },
    { ERROR_PORT_ALREADY_OPEN,           "The port is already open." },
    { ERROR_BUFFER_TOO_SMALL,            "The caller's buffer is too small." },
    { ERROR_WRONG_INFO_SPECIFIED,        "Wrong information was specified." },
    { ERROR_PORT_NOT_CONNECTED,          "The port is not connected." },
    { ERROR_DEVICE_DOES_NOT_EXIST,       "The device does not exist." },
    { ERROR_DEVICETYPE_DOES_NOT_EXIST,   "The device type does not exist." },
    { ERROR_BUFFER_INVALID,              "The buffer is not valid." },
    { ERROR_PORT_NOT_FOUND,              "The port was not found." },
    { ERROR_ASYNC_REQUEST_PENDING,       "An asynchronous request is pending." },
    { ERROR_ALREADY_DISCONNECTING,       "The modem is already disconnecting." },
    { ERROR_PORT_NOT_OPEN,               "The port is not open." },
    { ERROR_PORT_DISCONNECTED,           "The port was disconnected before the connection was made." },
    { ERROR_CANNOT_OPEN_PHONEBOOK,       "The phonebook file cannot be opened." },
    { ERROR_CANNOT_LOAD_PHONEBOOK,       "The phonebook file cannot be loaded." },
    { ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, "The phonebook entry for this connection cannot be found." },
    { ERROR_CANNOT_WRITE_PHONEBOOK,      "The phonebook file cannot be written." },
    { ERROR_CORRUPT_PHONEBOOK,           "The phonebook file holds information that is not valid." },
    { ERROR_DISCONNECTION,               "The connection was closed: the line was lost." },
    { ERROR_REMOTE_DISCONNECTION,        "The connection was closed by the remote computer." },
    { ERROR_HARDWARE_FAILURE,            "The modem was disconnected because of a hardware failure." },
    { ERROR_USER_DISCONNECTION,          "The user disconnected the modem." },
    { ERROR_INVALID_SIZE,                "The structure size is not valid." },
    { ERROR_PORT_NOT_AVAILABLE,          "The modem is already in use or is not configured." },
    { ERROR_UNKNOWN,                     "An unknown error occurred." },
    { ERROR_REQUEST_TIMEOUT,             "The request timed out." },
    { ERROR_NO_CONNECTION,               "The connection dropped." },
    { ERROR_LINE_BUSY,                   "The line is busy." },
    { ERROR_VOICE_ANSWER,                "A person answered instead of a modem." },
    { ERROR_NO_ANSWER,                   "There was no answer." },
    { ERROR_NO_CARRIER,                  "No carrier was detected." },
    { ERROR_NO_DIALTONE,                 "There was no dial tone." },
    { ERROR_AUTHENTICATION_FAILURE,      "Access was denied: the user name or password is not valid." },
    { ERROR_RASMAN_CANNOT_INITIALIZE,    "The remote access service cannot start." },
    { ERROR_PPP_TIMEOUT,                 "The remote computer did not answer PPP in time." },
    { ERROR_PPP_NO_RESPONSE,             "The remote computer does not respond to PPP." },
    { ERROR_PROJECTION_NOT_COMPLETE,     "The network protocols are not negotiated yet." },
    { ERROR_PROTOCOL_NOT_CONFIGURED,     "The network protocol was not negotiated for this connection." },
    { ERROR_DIAL_ALREADY_IN_PROGRESS,    "This connection is already being dialed or is connected." },
    { (UINT)E_INVALIDARG,                "One or more arguments are not valid." },
};

}  // namespace

// The text is looked up before the size is considered, so an unknown code is reported as such even
// when the buffer is also too small. The result is an error code, not a length, and the buffer is
// written only when a text was found.
extern "C" DWORD WINAPI RasGetErrorStringA(UINT error, LPSTR buffer, DWORD size)
{
    // Checked ahead of everything else, so a call with no buffer cannot be used to ask for the
    // needed size.
    if (!buffer)
        return ERROR_INVALID_PARAMETER;
    // Stays NULL when no row matches, which is how an unknown code is told apart below. Code 0 has
    // no row either, so asking for the text of success fails.
    const char* text = NULL;
    for (const ErrorText& t : kTexts)
        if (t.Code == error)
            text = t.Text;
    if (!text)
        return ERROR_INVALID_PARAMETER;
    size_t n = strlen(text);
    // n leaves out the terminating null, so a size equal to n is still one byte short. "The line
    // is busy." has 17 characters: a size of 17 is refused, 18 is enough.
    if (size <= n) {
        // Leaves an empty string rather than a cut text, so a caller that ignores the result still
        // finds a terminated buffer. With size 0 there is not even room for the null, and nothing
        // is written.
        if (size)
            buffer[0] = 0;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    // The extra byte copies the terminating null along with the text.
    memcpy(buffer, text, n + 1);
    return 0;
}
