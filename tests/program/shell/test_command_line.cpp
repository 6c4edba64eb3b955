// The command line read into one command, and the /status report built from connection records.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "program/shell/app.h"
#include "program/shell/command_line.h"
#include "program/shell/command_record.h"
#include "program/shell/command_server.h"
#include "program/shell/command_texts.h"
#include "program/shell/startup.h"
#include "program/shell/status_report.h"

// Checks the path from raw command line to action: NextArgument cuts the line into arguments,
// ParseCommandArgs turns them into one verb with flags or an error, and BuildStatusReport writes
// connection records as CSV or as an aligned table. The report tests share a fixture whose array
// starts empty and is filled by Add. Program texts have to be loaded before anything looks up a
// heading or state name, so the fixture and the last test both do that first.
TEST(CommandLine, ArgumentsSplitAsTheRuntimeSplitsThem)
{
    struct Case {
        const char* Line;
        std::vector<std::string> Args;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"/dial Online", {"/dial", "Online"}},
        {"/dial \"My Provider\" x", {"/dial", "My Provider", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"a\\\"b", {"a\"b"}},            // \" is a quote
        {"\"a\\\\\" b", {"a\\", "b"}},    // \\" is a backslash, the quote groups
        {"a\\\\b", {"a\\\\b"}},           // backslashes not before a quote stay
        {"\"a\"\"b\"", {"a\"b"}},         // "" inside quotes is a quote
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const char* cursor = c.Line;
        char arg[64];
        BOOL cut;
        // NextArgument moves the cursor through its address and answers false once nothing is
        // left. A line of blanks therefore gives no argument at all instead of one empty one, and
        // got stays empty.
        while (NextArgument(&cursor, arg, sizeof arg, &cut)) {
            got.push_back(arg);
            EXPECT_FALSE(cut) << c.Line;
        }
        EXPECT_EQ(c.Args, got) << c.Line;
    }
    const char* cursor = "abcdefgh";
    // Four bytes hold three characters and the terminator, so "abcdefgh" comes back as "abc" with
    // cut set. Every argument in the table above fits its 64 bytes, which is why cut has to stay
    // false there.
    char small[4];
    BOOL cut = FALSE;
    ASSERT_TRUE(NextArgument(&cursor, small, sizeof small, &cut));
    EXPECT_STREQ("abc", small);
    EXPECT_TRUE(cut);

    // The blank behind the program name is kept. It does no harm, since blanks in front of an
    // argument are skipped when the rest is split.
    EXPECT_STREQ(" /dial x", SkipProgramName("\"C:\\Program Files\\orvanta.exe\" /dial x"));
    EXPECT_STREQ(" /status", SkipProgramName("orvanta.exe /status"));
    EXPECT_STREQ("", SkipProgramName("orvanta.exe"));
}

TEST(CommandLine, CommandsAndWhatIsWrongWithThem)
{
    struct Case {
        const char* Line;
        DWORD Verb;
        DWORD Flags;
        BOOL Usage;
        int Error;
        const char* Entry;     // or the argument an error is about
    } cases[] = {
        {"", VERB_NONE, 0, FALSE, 0, ""},
        {"/dial Online", VERB_DIAL, 0, FALSE, 0, "Online"},
        {"-DIAL \"My Provider\"", VERB_DIAL, 0, FALSE, 0, "My Provider"},
        {"/dial -1", VERB_DIAL, 0, FALSE, 0, "-1"},   // the name is the next argument, whatever it is
        {"/HangUp Online", VERB_HANG_UP, 0, FALSE, 0, "Online"},
        {"/hangup *", VERB_HANG_UP_ALL, 0, FALSE, 0, ""},
        {"/hangup \"*\"", VERB_HANG_UP, 0, FALSE, 0, "*"},   // quoted, * is an entry's name
        {"/dial \"*\"", VERB_DIAL, 0, FALSE, 0, "*"},
        {"/dial *", VERB_NONE, 0, FALSE, TXT_CMD_DIAL_EVERY, "/dial"},   // every line is only hung up
        {"/hangup x*", VERB_HANG_UP, 0, FALSE, 0, "x*"},
        {"/Status -CSV", VERB_STATUS, REQUEST_CSV, FALSE, 0, ""},
        {"-csv /status", VERB_STATUS, REQUEST_CSV, FALSE, 0, ""},
        {"/exit", VERB_EXIT, 0, FALSE, 0, ""},
        {"/?", VERB_NONE, 0, TRUE, 0, ""},
        {"-?", VERB_NONE, 0, TRUE, 0, ""},
        {"/dial", VERB_NONE, 0, FALSE, TXT_CMD_NO_NAME, "/dial"},
        {"/hangup \"\"", VERB_NONE, 0, FALSE, TXT_CMD_NO_NAME, "/hangup"},
        {"/status /exit", VERB_STATUS, 0, FALSE, TXT_CMD_ONE_COMMAND, "/exit"},
        {"/? /status", VERB_NONE, 0, TRUE, TXT_CMD_ONE_COMMAND, "/status"},
        {"/foo", VERB_NONE, 0, FALSE, TXT_CMD_UNKNOWN_OPTION, "/foo"},
        {"Online", VERB_NONE, 0, FALSE, TXT_CMD_UNKNOWN_OPTION, "Online"},
        {"/dial a /csv", VERB_DIAL, REQUEST_CSV, FALSE, TXT_CMD_UNKNOWN_OPTION, "/csv"},
        {"/csv", VERB_NONE, REQUEST_CSV, FALSE, TXT_CMD_UNKNOWN_OPTION, "/csv"},
    };
    for (const Case& c : cases) {
        CommandArgs a;
        ParseCommandArgs(c.Line, &a);
        EXPECT_EQ(c.Verb, a.Verb) << c.Line;
        EXPECT_EQ(c.Flags, a.Flags) << c.Line;
        EXPECT_EQ(c.Usage, a.Usage) << c.Line;
        EXPECT_EQ(c.Error, a.Error) << c.Line;
        EXPECT_STREQ(c.Entry, c.Error ? a.Problem : a.Entry) << c.Line;
        EXPECT_FALSE(a.EntryTooLong) << c.Line;
    }
}

TEST(CommandLine, NameLongerThanAnEntryNameIsMarked)
{
    // 256 is the longest name that fits and 257 the first that doesn't. A longer name is cut to
    // 256 characters and marked, while the verb stays VERB_DIAL, so the mark is what tells a cut
    // name from a real one.
    for (size_t length : {256u, 257u, 600u}) {
        std::string line = "/dial \"" + std::string(length, 'n') + "\"";
        CommandArgs a;
        ParseCommandArgs(line.c_str(), &a);
        EXPECT_EQ((DWORD)VERB_DIAL, a.Verb) << length;
        EXPECT_EQ(length > 256, a.EntryTooLong != 0) << length;
        EXPECT_EQ(length > 256 ? 256u : length, strlen(a.Entry)) << length;
    }
}

namespace {

class StatusReport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
        DynCreate(&connections, 0, 16384);
    }
    void TearDown() override { DynDestroy(&connections); }
    // Appends a record with a name and "$" as its currency; the two bytes copied are the symbol
    // and its terminator. The tests finish with the returned record before they add the next.
    ConnectionEntry* Add(const char* name)
    {
        ConnectionEntry* e = (ConnectionEntry*)DynAppend(&connections, sizeof(ConnectionEntry) + 129);
        lstrcpyA(e->EntryName, name);
        memcpy(e->CurrencySymbol, "$", 2);
        return e;
    }
    std::string Report(BOOL csv, DWORD used = 1, DWORD lines = 2)
    {
        char text[4096];
        size_t n = BuildStatusReport(&connections, used, lines, csv, text, sizeof text);
        // The returned length leaves out the terminator, and this is checked for each report made
        // through here.
        EXPECT_EQ(strlen(text), n);
        return text;
    }
    DynArray connections = {};
};

// Splits at line feeds, and one at the very end adds no empty element: "a\nb\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

}  // namespace

// The counters are read as stored; the line and address only while the record holds a line (a
// hung-up record may keep the last ones); a full 8-character currency has no terminator.
TEST_F(StatusReport, CsvHasOneLinePerConnectionWithItsStateAndCounters)
{
    ConnectionEntry* e = Add("Online");
    // The low bits set beside the flag must not change the state shown, which is still
    // "connected".
    e->DialState = DS_CONNECTED | 3;
    e->RasConn = (HRASCONN)7;
    lstrcpyA(e->DeviceName, "rassim modem 1");
    lstrcpyA(e->IpAddress, "192.0.2.41");
    // Times are milliseconds, summed over the three counters: 1000 + 2000 + 3000 is 00:00:06, and
    // 3600000 + 60000 + 5000 is 01:01:05. The cost is in millionths, so 12345678 is rounded to
    // 12.35.
    e->TodayDayCounter = 1000;
    e->TodayNightCounter = 2000;
    e->TodayWeekendCounter = 3000;
    e->DayCounter = 3600000;
    e->NightCounter = 60000;
    e->WeekendCounter = 5000;
    e->MonthCost = 12345678;
    e = Add("Work, \"night\"");
    e->DialState = DS_WAITING;
    lstrcpyA(e->DeviceName, "stale");
    lstrcpyA(e->IpAddress, "192.0.2.9");
    memcpy(e->CurrencySymbol, "ABCDEFGH", 8);
    e->StartDayRate = 0x41414141;   // the bytes behind the symbol
    Add("Dialer")->DialState = DS_DIALING | DS_AUTHENTICATING;
    Add("Idle");

    // The name with a comma and quotes is put in quotes and its own quotes are doubled. Its record
    // has no RasConn, so the stale device and address come out as empty fields.
    EXPECT_EQ(std::vector<std::string>({
                  "name,state,today,month,cost,currency,line,ip",
                  "Online,connected,00:00:06,01:01:05,12.35,$,rassim modem 1,192.0.2.41",
                  "\"Work, \"\"night\"\"\",waiting,00:00:00,00:00:00,0.00,ABCDEFGH,,",
                  "Dialer,dialing,00:00:00,00:00:00,0.00,$,,",
                  "Idle,idle,00:00:00,00:00:00,0.00,$,,",
              }),
              Lines(Report(TRUE)));
}

// A field with a blank at either end is quoted, so that a reader that trims fields keeps it; a
// blank inside needs no quotes.
TEST_F(StatusReport, CsvQuotesAFieldWithABlankAtEitherEnd)
{
    struct Case {
        const char* Name;
        const char* Field;
    } cases[] = {{" Lead", "\" Lead\""}, {"Trail ", "\"Trail \""}, {"In side", "In side"}};
    for (const Case& c : cases)
        Add(c.Name);
    std::vector<std::string> lines = Lines(Report(TRUE));
    ASSERT_EQ(4u, lines.size());
    for (size_t k = 0; k < 3; k++)
        EXPECT_EQ(std::string(cases[k].Field) + ",idle,", lines[k + 1].substr(0, strlen(cases[k].Field) + 6));
}

TEST_F(StatusReport, TableAlignsItsColumnsAndEndsWithTheLinesInUse)
{
    ConnectionEntry* e = Add("A rather long entry name");
    e->DialState = DS_CONNECTED;
    e->RasConn = (HRASCONN)7;
    lstrcpyA(e->DeviceName, "rassim modem 1");
    lstrcpyA(e->IpAddress, "192.0.2.41");
    e->MonthCost = 2500000;
    memcpy(e->CurrencySymbol, "\xF0\xF3\xE1", 4);
    Add("B");

    std::vector<std::string> lines = Lines(Report(FALSE, 1, 2));
    ASSERT_EQ(4u, lines.size());
    size_t stateColumn = lines[0].find(Text(TXT_STATUS_STATE));
    size_t costColumn = lines[0].find(Text(TXT_STATUS_COST));
    ASSERT_NE(std::string::npos, stateColumn);
    EXPECT_EQ(0u, lines[0].find(Text(TXT_STATUS_ENTRY)));
    // The longest name sets the width of the first column: 24 characters and two blanks put the
    // state at offset 26 in every row.
    EXPECT_EQ(strlen("A rather long entry name") + 2, stateColumn);
    EXPECT_EQ(stateColumn, lines[1].find(Text(TXT_STATE_CONNECTED)));
    EXPECT_EQ(stateColumn, lines[2].find(Text(TXT_STATE_IDLE)));
    EXPECT_EQ(costColumn, lines[1].find("2.50 \xF0\xF3\xE1"));
    EXPECT_EQ(costColumn, lines[2].find("0.00 $"));
    EXPECT_NE(std::string::npos, lines[1].find("rassim modem 1  192.0.2.41"));
    EXPECT_NE(' ', lines[2].back()) << "no blanks behind the last cell";
    EXPECT_EQ(std::string(Text(TXT_STATUS_LINES_USED)) + "1" + Text(TXT_STATUS_LINES_OF) + "2", lines[3]);
}

// A month's cost past the designed field's ceiling is printed in full, with its cents, from the
// month counters (the field itself stays at 0xFFFFFFFF).
TEST_F(StatusReport, CostsPastTheDesignedCeilingArePrintedInFull)
{
    ConnectionEntry* e = Add("Big");
    e->DayRate = 1000000;          // 1.00 a second
    e->DayCounter = 6000000;       // 6 000 s
    e->MonthCost = 0xFFFFFFFF;
    e = Add("Largest");
    e->DayRate = 4000000;
    e->DayCounter = 2500000000u;   // 2 500 000 s at 4.00
    e->MonthCost = 0xFFFFFFFF;
    std::vector<std::string> lines = Lines(Report(TRUE));
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Big,idle,00:00:00,01:40:00,6000.00,$,,", lines[1]);
    EXPECT_EQ("Largest,idle,00:00:00,694:26:40,10000000.00,$,,", lines[2]);
}

TEST_F(StatusReport, AReportLargerThanItsBufferIsCutAndTerminated)
{
    for (int i = 0; i < 40; i++)
        Add(("Entry number " + std::to_string(i)).c_str());
    char text[100];
    // Filling the buffer first proves that the zero in the last byte was written by the report.
    memset(text, 'x', sizeof text);
    EXPECT_EQ(99u, BuildStatusReport(&connections, 0, 1, TRUE, text, sizeof text));
    EXPECT_EQ(0, text[99]);
}

// Whole lines, never a row in part: a script reading a cut report reads only whole rows.
TEST_F(StatusReport, AReportCutForItsAnswerEndsAfterItsLastWholeLine)
{
    for (int i = 0; i < 40; i++)
        Add(("Entry number " + std::to_string(i)).c_str());
    for (BOOL csv : {TRUE, FALSE}) {
        std::string whole = Report(csv);
        size_t needed = 0;
        BuildStatusReport(&connections, 1, 2, csv, NULL, 0, &needed);
        EXPECT_EQ(whole.size(), needed);

        std::vector<char> text(whole.size() + 1);
        BOOL complete = FALSE;
        EXPECT_EQ(whole.size(), BuildWholeStatusReport(&connections, 1, 2, csv, text.data(), text.size(), &complete));
        EXPECT_TRUE(complete);
        EXPECT_EQ(whole, text.data());

        size_t cut = BuildWholeStatusReport(&connections, 1, 2, csv, text.data(), 300, &complete);
        EXPECT_FALSE(complete);
        EXPECT_LT(cut, 300u);
        EXPECT_EQ(cut, strlen(text.data()));
        ASSERT_GT(cut, 0u);
        EXPECT_EQ('\n', text[cut - 1]);
        EXPECT_EQ(whole.substr(0, cut), text.data());
        EXPECT_GT(whole.find('\n', cut) + 1, 299u) << "the next line would not have fit";
    }
}

namespace {

std::vector<DWORD> g_answerResults;   // the Result of each answer the reply window got

LRESULT CALLBACK RecordAnswer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const COPYDATASTRUCT* d = (const COPYDATASTRUCT*)lParam;
    g_answerResults.push_back(((const CommandAnswer*)d->lpData)->Result);
    return 1;
}

}  // namespace

// A request that arrives while the program is still starting (its connections not read yet) is
// not taken, and nothing is queued: the caller asks again. Once the start is done the same
// request is taken, carried out and answered.
TEST(CommandServer, RequestsAreTakenOnlyOnceTheStartIsDone)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordAnswer;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = ORV_REPLY_CLASS;
    RegisterClassA(&wc);
    HWND reply = CreateWindowExA(0, ORV_REPLY_CLASS, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    HWND program = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(reply && program);
    CommandRequest request = {sizeof request, ORV_REQUEST_VERSION, VERB_EXIT, 0, 4242, ""};
    COPYDATASTRUCT data = {ORV_REQUEST_MAGIC, sizeof request, &request};
    LRESULT result = 0;
    EXPECT_EQ(1, OnCopyData(program, (WPARAM)reply, (LPARAM)&data, &result));
    EXPECT_EQ(REQUEST_NOT_READY, result);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, program, MSG_COMMAND_DONE, MSG_COMMAND_DONE, PM_REMOVE)) << "nothing queued";

    AcceptCommandRequests();
    EXPECT_EQ(1, OnCopyData(program, (WPARAM)reply, (LPARAM)&data, &result));
    EXPECT_EQ(REQUEST_ACCEPTED, result);
    ASSERT_TRUE(PeekMessageA(&msg, program, MSG_COMMAND_DONE, MSG_COMMAND_DONE, PM_REMOVE));
    g_answerResults.clear();
    OnCommandDone(program, msg.wParam, 0, &result);
    // The answer is sent from a thread of its own.
    for (DWORD start = GetTickCount(); g_answerResults.empty() && GetTickCount() - start < 5000;) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            if (msg.hwnd != program)   // the exit the answer asks of the program
                DispatchMessageA(&msg);
    }
    ASSERT_EQ(1u, g_answerResults.size());
    EXPECT_EQ((DWORD)RESULT_OK, g_answerResults[0]);
    DestroyWindow(program);
    DestroyWindow(reply);
    UnregisterClassA(ORV_REPLY_CLASS, GetModuleHandleA(NULL));
}

TEST(CommandTexts, EveryCommandTextLoadsAndTheUsageFitsTheLoader)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    for (int id = TXT_CMD_USAGE; id <= TXT_STATUS_CUT; id++)
        EXPECT_STRNE("", Text(id)) << "id " << id;
    EXPECT_STRNE("", Text(TXT_CMD_CAP_REACHED));
    // A text followed by a name, an argument or a count ends with its separator, a blank.
    for (int id : {TXT_CMD_UNKNOWN_ENTRY, TXT_CMD_UNKNOWN_OPTION, TXT_CMD_NO_NAME, TXT_CMD_ONE_COMMAND,
                   TXT_CMD_DIALING, TXT_CMD_ALREADY_ONLINE, TXT_CMD_ALREADY_DIALING, TXT_CMD_DIAL_FAILED,
                   TXT_CMD_NO_FREE_LINE, TXT_CMD_HUNG_UP, TXT_CMD_NOT_CONNECTED, TXT_CMD_HANG_UP_FAILED,
                   TXT_CMD_HUNG_UP_COUNT, TXT_CMD_DIAL_EVERY, TXT_CMD_BUDGET_SPENT, TXT_CMD_DIAL_REFUSED,
                   TXT_CMD_CAP_REACHED}) {
        std::string text = Text(id);
        EXPECT_EQ(' ', text.empty() ? 0 : text.back()) << "id " << id << ": " << text;
    }
    // The loader takes at most 1023 characters of a text.
    EXPECT_LT(strlen(Text(TXT_CMD_USAGE)), 1000u);
}
