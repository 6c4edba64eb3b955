// The phonebook as rassim reads and writes it: the parser on good and bad files, what the entry
// calls give for it, the [lines] suffix rule and behaviour words, and the file writer.
#include "rassim_support.h"
#include "rassim/lines.h"
#include "rassim/phonebook.h"
#include "rassim/phonebook_edit.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// Tests the phonebook at three levels. The parser tests give text to PbkParse and look at the
// Phonebook it fills, the call tests go through the RAS functions with a scratch file as the
// default phonebook, and the writer tests change a file and load it again. A Phonebook that was
// filled is released with PbkFree before the same variable is filled again. The tests in between
// cover which line applies to a dialed number and how its behaviour words are read.
std::vector<std::string> Names(const Phonebook& pb)
{
    std::vector<std::string> names;
    for (int i = 0; i < pb.EntryCount; i++)
        names.push_back(pb.Entries[i].Name);
    return names;
}

// Passes the length along with the text, so a NUL byte inside a fixture reaches the parser and
// does not end the text early.
DWORD Parse(const std::string& text, Phonebook* pb) { return PbkParse(text.data(), (DWORD)text.size(), pb); }

}  // namespace

TEST(PhonebookParser, BadFilesGiveTheEntriesThatCanBeReadAndNameTheRest)
{
    // What one fixture must give. Problems says only whether anything was noted, since the wording
    // of the notes is not part of the test.
    struct Case {
        const char* Fixture;
        std::vector<std::string> Entries;
        DWORD Devices;
        int LineCount;
        bool Problems;
    } const cases[] = {
        { "empty.pbk", {}, 1, 0, false },
        { "unterminated.pbk", { "First", "Last" }, 1, 0, false },
        { "overlong.pbk", { "Long Number", "Long Alternate", "Good" }, 1, 0, true },
        { "garbage.pbk", { "Survivor" }, 1, 0, true },
        { "forms.pbk", { "Spaced Name", "No Password" }, 3, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fixture);
        Phonebook pb;
        // Bad content is no error for the parser: the result is 0 even for the garbage file, and
        // the damage shows only in ProblemCount.
        ASSERT_EQ(0u, Parse(FixtureText(c.Fixture), &pb));
        EXPECT_EQ(c.Entries, Names(pb));
        EXPECT_EQ(c.Devices, pb.Devices);
        EXPECT_EQ(c.LineCount, pb.LineCount);
        EXPECT_EQ(c.Problems, pb.ProblemCount > 0);
        // The loop stops at PBK_MAX_PROBLEMS as well as at ProblemCount, so it never reads beyond
        // the array of texts. Less than PBK_PROBLEM_SIZE leaves room for the terminator.
        for (int i = 0; i < pb.ProblemCount && i < PBK_MAX_PROBLEMS; i++)
            EXPECT_LT(strlen(pb.Problems[i]), (size_t)PBK_PROBLEM_SIZE);
        PbkFree(&pb);
    }
}

// Looks closer at four of the fixtures: the missing last line end, quotes and repeated keys,
// overlong values, and NUL bytes.
TEST(PhonebookParser, ReadsValuesWithinTheirFields)
{
    Phonebook pb;
    ASSERT_EQ(0u, Parse(FixtureText("unterminated.pbk"), &pb));
    EXPECT_STREQ("5552000", PbkFindEntry(&pb, "Last")->PhoneNumber) << "the last line has no line end";
    PbkFree(&pb);

    ASSERT_EQ(0u, Parse(FixtureText("forms.pbk"), &pb));
    const PbkEntry* e = PbkFindEntry(&pb, "spaced NAME");
    ASSERT_TRUE(e) << "entry names are found ignoring case";
    EXPECT_STREQ("5551234", e->PhoneNumber) << "blanks and quotes around a value go, the first key counts";
    EXPECT_STREQ("alice", e->UserName);
    EXPECT_STREQ("WORK", e->Domain);
    EXPECT_TRUE(e->HasPassword) << "an empty Password= is a saved empty password";
    // HasPassword separates an entry without the key from one whose Password= is empty; the text
    // alone would be empty in both.
    EXPECT_FALSE(PbkFindEntry(&pb, "No Password")->HasPassword);
    PbkFree(&pb);

    ASSERT_EQ(0u, Parse(FixtureText("overlong.pbk"), &pb));
    // An entry with an overlong value stays in the list, marked Corrupt. It can still be named,
    // and its neighbours stay usable.
    EXPECT_TRUE(PbkFindEntry(&pb, "Long Number")->Corrupt);
    EXPECT_STREQ("", PbkFindEntry(&pb, "Long Number")->PhoneNumber) << "an overlong value is not cut to fit";
    EXPECT_TRUE(PbkFindEntry(&pb, "Long Alternate")->Corrupt);
    EXPECT_FALSE(PbkFindEntry(&pb, "Good")->Corrupt);
    PbkFree(&pb);

    ASSERT_EQ(0u, Parse(FixtureText("garbage.pbk"), &pb));
    EXPECT_STREQ("333", PbkFindEntry(&pb, "Survivor")->PhoneNumber) << "a NUL byte ends a line";
    PbkFree(&pb);
}

TEST(PhonebookParser, ExtraDevicesNameTheirKinds)
{
    // Value becomes the first ExtraDevices= line; the text built below adds a second one with
    // isdn. As isdn is in no expected list, not even that of the empty value, the first key wins
    // even when it is empty.
    struct Case {
        const char* Value;
        std::vector<std::string> Types;
        bool Problems;
    } const cases[] = {
        { "vpn,pppoe", { "vpn", "PPPoE" }, false },
        { " Serial  parallel,x25,pad ", { "SERIAL", "PARALLEL", "x25", "pad" }, false },
        { "modem,bogus,irda", { "modem", "IRDA" }, true },
        { "", {}, false },
        { "vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,vpn,atm",
          std::vector<std::string>(PBK_MAX_DEVICES, "vpn"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        Phonebook pb;
        ASSERT_EQ(0u, Parse(std::string("[rassim]\nDevices=2\nExtraDevices=") + c.Value + "\nExtraDevices=isdn\n", &pb));
        // The kinds are turned back into type names, which have the library's spelling: Serial
        // becomes SERIAL and irda becomes IRDA. Commas and blanks both separate words. In the last
        // row atm follows PBK_MAX_DEVICES ports, so it is left out and noted as a problem.
        std::vector<std::string> types;
        for (DWORD i = 0; i < pb.ExtraCount; i++)
            types.push_back(PbkDeviceKindType(pb.ExtraKinds[i]));
        EXPECT_EQ(c.Types, types) << "the first of a repeated key counts";
        // Devices counts the modems alone and is not raised by the extra devices.
        EXPECT_EQ(2u, pb.Devices);
        EXPECT_EQ(c.Problems, pb.ProblemCount > 0);
        PbkFree(&pb);
    }
}

TEST(PhonebookParser, RefusesAFileLargerThanAMegabyte)
{
    // One byte over the limit. Semicolons make it a single comment line, so nothing but the size
    // can be the reason for the refusal.
    std::string big(PBK_MAX_FILE + 1, ';');
    ScratchPhonebook book(big);
    Phonebook pb;
    EXPECT_EQ((DWORD)ERROR_CORRUPT_PHONEBOOK, PbkLoad(book.Path().c_str(), 1, &pb));
    // PbkFree is called after a failed load too.
    PbkFree(&pb);
    RASENTRYNAMEA names[10];
    names[0].dwSize = sizeof names[0];
    DWORD bytes = sizeof names, count = 0;
    // The entry call passes on the same error and does not answer with an empty list.
    EXPECT_EQ((DWORD)ERROR_CORRUPT_PHONEBOOK, RasEnumEntriesA(NULL, NULL, names, &bytes, &count));
}

TEST(PhonebookCalls, BadEntriesFailAloneWhileTheOthersRead)
{
    ScratchPhonebook book(FixtureText("overlong.pbk"));
    RASENTRYNAMEA names[10];
    names[0].dwSize = sizeof names[0];
    DWORD bytes = sizeof names, count = 0;
    ASSERT_EQ(0u, RasEnumEntriesA(NULL, NULL, names, &bytes, &count));
    // The two corrupt entries are counted as well: listing gives all three names, and only reading
    // a corrupt one fails.
    ASSERT_EQ(3u, count);
    EXPECT_STREQ("Good", names[2].szEntryName);
    EXPECT_STREQ(book.Path().c_str(), names[2].szPhonebookPath);

    BYTE buffer[4096];
    RASENTRYA* props = (RASENTRYA*)buffer;
    for (const char* bad : { "Long Number", "Long Alternate" }) {
        // Size and byte count are set again for every call, because the call may write to both.
        props->dwSize = sizeof(RASENTRYA);
        bytes = sizeof buffer;
        EXPECT_EQ((DWORD)ERROR_CORRUPT_PHONEBOOK, RasGetEntryPropertiesA(NULL, bad, props, &bytes, NULL, NULL)) << bad;
    }
    props->dwSize = sizeof(RASENTRYA);
    bytes = sizeof buffer;
    ASSERT_EQ(0u, RasGetEntryPropertiesA(NULL, "Good", props, &bytes, NULL, NULL));
    EXPECT_STREQ("5550004", props->szLocalPhoneNumber);
    // An offset of 0 means that the entry has no alternate numbers.
    EXPECT_EQ(0u, props->dwAlternateOffset);

    RASDIALPARAMSA params = {};
    params.dwSize = sizeof params;
    // Reading the dial parameters is refused for a corrupt entry just like reading its properties.
    strcpy(params.szEntryName, "Long Number");
    BOOL saved = TRUE;
    EXPECT_EQ((DWORD)ERROR_CORRUPT_PHONEBOOK, RasGetEntryDialParamsA(NULL, &params, &saved));
}

TEST(PhonebookCalls, MissingPhonebook)
{
    ScratchPhonebook book("");
    // The scratch path remains the default phonebook, but no file is there any more.
    DeleteFileA(book.Path().c_str());
    // Like a system that has never had a phonebook: no entries, the one modem.
    RASENTRYNAMEA names[2];
    names[0].dwSize = sizeof names[0];
    // count starts at 5 so that the 0 checked below must have been written by the call.
    DWORD bytes = sizeof names, count = 5;
    EXPECT_EQ(0u, RasEnumEntriesA(NULL, NULL, names, &bytes, &count));
    EXPECT_EQ(0u, count);
    RASDEVINFOA devices[2];
    devices[0].dwSize = sizeof devices[0];
    bytes = sizeof devices;
    EXPECT_EQ(0u, RasEnumDevicesA(devices, &bytes, &count));
    EXPECT_EQ(1u, count);
    RASENTRYA props;
    props.dwSize = sizeof props;
    bytes = sizeof props;
    // With no file the entry is simply unknown, the same answer as for a name missing from an
    // existing phonebook.
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, RasGetEntryPropertiesA(NULL, "Any", &props, &bytes, NULL, NULL));
    // A phonebook the caller names must exist.
    bytes = sizeof names;
    // The same missing file, this time named by the caller, is an error and not an empty
    // phonebook.
    EXPECT_EQ((DWORD)ERROR_CANNOT_OPEN_PHONEBOOK, RasEnumEntriesA(NULL, book.Path().c_str(), names, &bytes, &count));
}

namespace {

// Gives the entry's number, or "error" and the code, so a failure can be compared like any other
// result. There is room for the record only; an entry with alternate numbers would need more and
// give an error here.
std::string LocalNumber(const char* entry)
{
    RASENTRYA props;
    props.dwSize = sizeof props;
    DWORD bytes = sizeof props;
    DWORD rc = RasGetEntryPropertiesA(NULL, entry, &props, &bytes, NULL, NULL);
    return rc ? "error " + std::to_string(rc) : std::string(props.szLocalPhoneNumber);
}

// Sets the file's write time an hour back, so that the file no longer looks recently written and
// its parse may be kept.
void BackdateWriteTime(const std::string& path)
{
    // The right to write attributes is all that SetFileTime needs; the content is not touched.
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    // A FILETIME counts units of 100 ns, 10000000 in a second, so 3600 times that is one hour.
    t.QuadPart -= 3600ull * 10000000;   // an hour ago
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(f, NULL, NULL, &ft));
    CloseHandle(f);
}

}  // namespace

// The calls keep the parsed file; every change of the file is still seen by the next call: one
// of the same size written at once (same coarse write time), one after the file had settled, and
// one made through the entry calls of this process.
TEST(PhonebookCalls, KeptParseSeesEveryChangeOfTheFile)
{
    ScratchPhonebook book("[One]\r\nPhoneNumber=111\r\n");
    EXPECT_EQ("111", LocalNumber("One"));
    // Only the digits differ, so the size is the same, and the write time may be too. Neither is
    // enough to notice this change.
    book.Write("[One]\r\nPhoneNumber=222\r\n");
    EXPECT_EQ("222", LocalNumber("One")) << "same size, written at once";

    BackdateWriteTime(book.Path());
    // The first call after the time was changed reads the file, the second may use the kept parse.
    // Both must give the same number.
    EXPECT_EQ("222", LocalNumber("One"));
    EXPECT_EQ("222", LocalNumber("One")) << "settled: the kept parse";
    book.Write("[One]\r\nPhoneNumber=333\r\n");
    EXPECT_EQ("333", LocalNumber("One")) << "a write after the file had settled";

    BackdateWriteTime(book.Path());
    EXPECT_EQ("333", LocalNumber("One"));
    PbkEntryFields edited = { "One", "444", "", "", "", 0 };
    // Here the file is changed by the phonebook writer and not by the test's own Write, again
    // after the file had settled.
    ASSERT_EQ(0u, PbkWriteEntry(book.Path().c_str(), "One", &edited));
    EXPECT_EQ("444", LocalNumber("One")) << "an edit through this process";
    // A kept parse must not outlive its file either: the entry is unknown once the file is gone.
    DeleteFileA(book.Path().c_str());
    EXPECT_EQ("error " + std::to_string(ERROR_CANNOT_FIND_PHONEBOOK_ENTRY), LocalNumber("One")) << "file removed";
}

TEST(PhonebookCalls, PropertiesCarryTheAlternatesAfterTheRecord)
{
    ScratchPhonebook book(FixtureText("forms.pbk"));
    const char expected[] = "5551235\0" "5551236\0";   // and the final empty string
    // The call has to respect the record size the caller states in dwSize, so the same checks run
    // for two sizes.
    for (DWORD version : { (DWORD)sizeof(RASENTRYA), (DWORD)1768 }) {
        SCOPED_TRACE(version);
        BYTE buffer[4096] = {};
        RASENTRYA* props = (RASENTRYA*)buffer;
        props->dwSize = version;
        DWORD bytes = version;
        // The first call offers room for the record alone. It fails and reports the size needed,
        // which the second call then passes back in.
        ASSERT_EQ((DWORD)ERROR_BUFFER_TOO_SMALL, RasGetEntryPropertiesA(NULL, "Spaced Name", props, &bytes, NULL, NULL));
        ASSERT_EQ(version + sizeof expected, bytes) << "room for the record and the list";
        // A known filler makes a write beyond the reported size visible.
        memset(buffer, 0xCC, sizeof buffer);
        props->dwSize = version;
        ASSERT_EQ(0u, RasGetEntryPropertiesA(NULL, "Spaced Name", props, &bytes, NULL, NULL));
        EXPECT_STREQ("5551234", props->szLocalPhoneNumber);
        // The list starts right after the record of the stated size. For 1768 the offset is 1768,
        // the 17 bytes of the list end at 1785, and buffer[1785] must still hold the filler.
        EXPECT_EQ(version, props->dwAlternateOffset);
        EXPECT_EQ(0, memcmp(buffer + props->dwAlternateOffset, expected, sizeof expected));
        EXPECT_EQ(0xCC, buffer[version + sizeof expected]) << "nothing written past the size reported";
    }
}

TEST(PhonebookCalls, DialParamsGiveAPlaceholderForASavedPassword)
{
    // Windows 2000 and later never hand out a saved password; RasDialA takes the placeholder.
    ScratchPhonebook book("[Saved]\nUserName=alice\nPassword=secret\nDomain=WORK\n[Unsaved]\nUserName=bob\n");
    struct Case {
        const char* Entry;
        const char* User;
        const char* Password;
        BOOL Saved;
    } const cases[] = {
        { "Saved", "alice", PBK_PASSWORD_HANDLE, TRUE },
        { "Unsaved", "bob", "", FALSE },
    };
    for (const Case& c : cases) {
        RASDIALPARAMSA params;
        // Filled with x, so a field that must come back empty has to be written by the call; one
        // left alone would show as x characters.
        memset(&params, 'x', sizeof params);
        params.dwSize = sizeof params;
        strcpy(params.szEntryName, c.Entry);
        // 2 is neither TRUE nor FALSE, so either result proves that the call set the flag.
        BOOL saved = 2;
        ASSERT_EQ(0u, RasGetEntryDialParamsA(NULL, &params, &saved)) << c.Entry;
        EXPECT_STREQ(c.Entry, params.szEntryName);
        EXPECT_STREQ(c.User, params.szUserName);
        EXPECT_STREQ(c.Password, params.szPassword);
        EXPECT_EQ(c.Saved, saved);
        EXPECT_STREQ("", params.szPhoneNumber) << "the number comes from the entry properties";
    }
}

TEST(Lines, TheLongestSuffixOfTheDialedTextApplies)
{
    Phonebook pb;
    // Three of the keys are suffixes of one another, so several can fit one dialed text and the
    // longest must win.
    ASSERT_EQ(0u, Parse("[lines]\n1234=busy\n51234=voice\nT95551234=noanswer\n0000=nocarrier\n", &pb));
    // P95551234 ends in both 1234 and 51234 and gets 51234, while the key with T does not fit.
    // 12345 contains 1234 but does not end in it, so no line applies.
    struct Case {
        const char* Dialed;
        const char* Key;   // NULL: no line, the number connects
    } const cases[] = {
        { "T95551234", "T95551234" },
        { "t95551234", "T95551234" },   // keys are compared ignoring case, as INI keys are
        { "P95551234", "51234" },
        { " 5551234", "51234" },
        { "91234", "1234" },
        { "1234", "1234" },
        { "234", NULL },
        { "12345", NULL },
        { "", NULL },
    };
    for (const Case& c : cases) {
        const PbkLine* line = PbkMatchLine(&pb, c.Dialed);
        if (c.Key) {
            ASSERT_TRUE(line) << c.Dialed;
            EXPECT_STREQ(c.Key, line->Number) << c.Dialed;
        } else {
            EXPECT_FALSE(line) << c.Dialed;
        }
    }
    PbkFree(&pb);
}

TEST(Lines, BehaviourWords)
{
    // The expected fields after parsing, with times in milliseconds: drop=1.5 gives 1500. Auth
    // follows step when it is not given, at twice its value: 300 and 600 by default, 10 and 20 for
    // step=10. An explicit auth=0 sets SkipAuth; step=0 also makes Auth 0 but leaves SkipAuth at
    // 0.
    struct Case {
        const char* Text;
        DWORD Outcome, Error, Step, Auth;
        int SkipAuth;
        const char* Ip;
        int NoIp;
        DWORD Drop, Lost, Remote;
    } const cases[] = {
        { "", LINE_CONNECT, 0, 300, 600, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "busy", LINE_MODEM_FAIL, 676, 300, 600, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "NoAnswer step=10", LINE_MODEM_FAIL, 678, 10, 20, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "nodialtone", LINE_MODEM_FAIL, 680, 300, 600, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "pppnoresponse auth=0", LINE_PPP_FAIL, 721, 300, 0, 1, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "refuse", LINE_REFUSE, 676, 300, 600, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "refuse=756", LINE_REFUSE, 756, 300, 600, 0, "", 0, LINE_NEVER, LINE_NEVER, LINE_NEVER },
        { "step=0, ip=10.1.2.3 drop=1.5 lost=2 remote=0.25", LINE_CONNECT, 0, 0, 0, 0, "10.1.2.3", 0, 1500, 2000, 250 },
        { "connect noip auth=50", LINE_CONNECT, 0, 300, 50, 0, "", 1, LINE_NEVER, LINE_NEVER, LINE_NEVER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        LineBehaviour l;
        // The parser puts its complaint here, and a failing ASSERT prints it.
        char problem[100];
        ASSERT_TRUE(ParseLineBehaviour(c.Text, &l, problem, sizeof problem)) << problem;
        EXPECT_EQ(c.Outcome, l.Outcome);
        EXPECT_EQ(c.Error, l.Error);
        EXPECT_EQ(c.Step, l.StepMs);
        EXPECT_EQ(c.Auth, l.AuthMs);
        EXPECT_EQ(c.SkipAuth, l.SkipAuth);
        EXPECT_STREQ(c.Ip, l.Ip);
        EXPECT_EQ(c.NoIp, l.NoIp);
        EXPECT_EQ(c.Drop, l.DropMs);
        EXPECT_EQ(c.Lost, l.LostMs);
        EXPECT_EQ(c.Remote, l.RemoteMs);
    }
    // Much longer than a real word, to check that such a word is refused like any unknown one.
    const std::string longWord(80, 'a');
    // Among these are a misspelt word, two outcomes in one line, missing or non-numeric values,
    // incomplete or out-of-range addresses, too many decimals, a value on a word that takes none
    // and an error code of 0.
    for (const char* bad : { "busyy", "busy voice", "step=abc", "step=", "ip=300.1.1.1", "ip=1.2.3", "drop=1.2345",
                             "busy=3", "refuse=0", "colour=red", longWord.c_str() }) {
        LineBehaviour l;
        // Starts empty, so any text found later was written by the parser.
        char problem[100] = "";
        EXPECT_FALSE(ParseLineBehaviour(bad, &l, problem, sizeof problem)) << bad;
        EXPECT_NE('\0', problem[0]) << bad;
    }
}

TEST(PhonebookWriter, WritesOneEntryAndKeepsEverythingElse)
{
    ScratchPhonebook book("; my phonebook\r\n[rassim]\r\nDevices=2\r\n\r\n[One]\r\nPhoneNumber=111\r\nDomain=WORK\r\n"
                          "Colour=blue\r\n\r\n[lines]\r\n111=busy\r\n");
    const char* path = book.Path().c_str();
    PbkEntryFields added = { "Two", "222", "223;224", "bob", "s3cret", 0 };
    // NULL as the old name adds a new entry; a name there selects the entry to change.
    ASSERT_EQ(0u, PbkWriteEntry(path, NULL, &added));
    PbkEntryFields renamed = { "Uno", "101", "", "", "", 0 };
    // The old name is matched ignoring case, so "one" finds [One]. The fields carry no domain and
    // no unknown keys, so those lines of the section must be left in place.
    ASSERT_EQ(0u, PbkWriteEntry(path, "one", &renamed));

    std::string text = book.Read();
    EXPECT_NE(std::string::npos, text.find("; my phonebook")) << text;
    EXPECT_NE(std::string::npos, text.find("Colour=blue")) << "unknown keys of an edited entry stay";
    EXPECT_EQ(std::string::npos, text.find("s3cret")) << "a saved password is stored protected";
    Phonebook pb;
    ASSERT_EQ(0u, PbkLoad(path, 0, &pb));
    // The renamed entry keeps its place, and the added one comes after it.
    EXPECT_EQ((std::vector<std::string>{ "Uno", "Two" }), Names(pb));
    EXPECT_EQ(2u, pb.Devices);
    ASSERT_EQ(1, pb.LineCount);
    EXPECT_STREQ("111", pb.Lines[0].Number);
    const PbkEntry* uno = PbkFindEntry(&pb, "Uno");
    EXPECT_STREQ("101", uno->PhoneNumber);
    EXPECT_STREQ("WORK", uno->Domain);
    // An empty password whose last field is 0 stores no password at all, not an empty one.
    EXPECT_FALSE(uno->HasPassword);
    const PbkEntry* two = PbkFindEntry(&pb, "Two");
    EXPECT_STREQ("223;224", two->Alternates);
    EXPECT_TRUE(two->HasPassword);
    // Protected in the file, the password still comes back in plain form when it is loaded.
    EXPECT_STREQ("s3cret", two->Password);
    PbkFree(&pb);

    // The saved password survives an edit that keeps it.
    PbkEntryFields kept = { "Two", "222", "", "bob", "", 1 };
    // The password is empty again, but the last field is 1, which tells the writer to keep the
    // saved one. With 0 it would be dropped, as for Uno.
    ASSERT_EQ(0u, PbkWriteEntry(path, "Two", &kept));
    ASSERT_EQ(0u, PbkLoad(path, 0, &pb));
    EXPECT_STREQ("s3cret", PbkFindEntry(&pb, "Two")->Password);
    PbkFree(&pb);

    ASSERT_EQ(0u, PbkDeleteEntry(path, "UNO"));
    ASSERT_EQ(0u, PbkLoad(path, 0, &pb));
    EXPECT_EQ((std::vector<std::string>{ "Two" }), Names(pb));
    EXPECT_EQ(1, pb.LineCount);
    PbkFree(&pb);
}

TEST(PhonebookWriter, Refusals)
{
    // The file ends without a line break on purpose; the last part of the test depends on it.
    ScratchPhonebook book("[One]\nPhoneNumber=1\n[Two]\nPhoneNumber=2");
    const char* path = book.Path().c_str();
    std::string before = book.Read();
    // One character more than RAS_MaxEntryName, which is 256.
    const std::string longName(257, 'n');
    // The first two rows collide with an existing name, once by adding and once by renaming. The
    // third edits an entry that is not there. The others use names that cannot be a section of
    // their own: reserved ones in any case, a bracket, a leading dot, empty or too long.
    struct Case {
        const char* OldName;
        const char* NewName;
        DWORD Error;
    } const cases[] = {
        { NULL, "two", ERROR_ALREADY_EXISTS },
        { "One", "Two", ERROR_ALREADY_EXISTS },
        { "Three", "Three", ERROR_CANNOT_FIND_PHONEBOOK_ENTRY },
        { NULL, "lines", ERROR_INVALID_NAME },
        { NULL, "Rassim", ERROR_INVALID_NAME },
        { NULL, "a]b", ERROR_INVALID_NAME },
        { NULL, ".hidden", ERROR_INVALID_NAME },
        { NULL, "", ERROR_INVALID_NAME },
        { NULL, longName.c_str(), ERROR_INVALID_NAME },
    };
    // All rows work on the same file, so one change that slipped through would show in the
    // comparison after the loop.
    for (const Case& c : cases) {
        PbkEntryFields f = { c.NewName, "9", "", "", "", 0 };
        EXPECT_EQ(c.Error, PbkWriteEntry(path, c.OldName, &f)) << c.NewName;
    }
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, PbkDeleteEntry(path, "Three"));
    EXPECT_EQ(before, book.Read()) << "a refused change leaves the file as it was";

    // The unterminated last line is ended before a new entry follows it.
    PbkEntryFields f = { "Three", "3", "", "", "", 0 };
    ASSERT_EQ(0u, PbkWriteEntry(path, NULL, &f));
    Phonebook pb;
    ASSERT_EQ(0u, PbkLoad(path, 0, &pb));
    // Had the new section been joined to the unterminated line, this number would not read as 2 or
    // the entry Three would be missing.
    EXPECT_STREQ("2", PbkFindEntry(&pb, "Two")->PhoneNumber);
    EXPECT_STREQ("3", PbkFindEntry(&pb, "Three")->PhoneNumber);
    PbkFree(&pb);
}
