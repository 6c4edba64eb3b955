// The texts of the engine's notices as the user reads them: each string library text with its
// inserts gives what the engine's own format strings gave before they moved to the library, byte
// for byte; an insert is taken as it is; a text cut to its buffer stays terminated.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "program/engine/texts.h"
#include "program/engine/view.h"
#include "program/shell/startup.h"

namespace {

std::string Formatted(int id, std::initializer_list<const char*> inserts, int size = 1024)
{
    EngineNotice n = {NOTICE_LIMIT_WARNING, 0, 0, id, (int)inserts.size(), {}};
    int k = 0;
    for (const char* insert : inserts)
        n.Inserts[k++] = insert;
    char text[1024];
    int length = FormatNoticeText(&n, text, size);
    EXPECT_EQ((int)strlen(text), length);
    return text;
}

TEST(NoticeText, EachTextIsWhatTheUserReadBefore)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    // The entry's name carries a per cent sign and what would be an insert in a format string.
    const char* name = "Net 100% %1 %s";
    char old[1024];
    struct Case {
        int Id;
        const char* Form;   // the format string the engine used for it
    } budget[] = {
        {TEXT_BUDGET_80, "80%% бюджета месяца: %s, %s из %s %s."},
        {TEXT_BUDGET_FULL, "Бюджет месяца исчерпан: %s, %s из %s %s."},
        {TEXT_BUDGET_HUNG_UP, "Бюджет месяца исчерпан: %s, %s из %s %s. Соединение разорвано."},
        {TEXT_BUDGET_REFUSED, "Бюджет исчерпан, набор отменен: %s, %s из %s %s. "
                              "Щелкните строку еще раз, чтобы набрать номер все равно."},
        {TEXT_ASK_DIAL_ANYWAY, "Месячный бюджет соединения \"%s\" исчерпан (%s из %s %s).\n\n"
                               "Набрать номер все равно? До конца месяца бюджет больше не будет "
                               "ограничивать это соединение."},
    };
    for (const Case& c : budget) {
        wsprintfA(old, c.Form, name, "80.00", "100.00", "руб.");
        EXPECT_EQ(std::string(old), Formatted(c.Id, {name, "80.00", "100.00", "руб."})) << c.Id;
    }
    wsprintfA(old, "Бесплатное время кончится через %lu мин.: %s.", 10ul, name);
    EXPECT_EQ(std::string(old), Formatted(TEXT_FREE_LEAD, {"10", name}));
    std::string leftOut = std::string(Text(52)) + name + Text(53) + "Kept";
    EXPECT_EQ(leftOut, Formatted(TEXT_ENTRY_LEFT_OUT, {name, "Kept"}));
    EXPECT_EQ(std::string(Text(44)), Formatted(TEXT_NEW_YEAR, {}));
}

TEST(NoticeText, CutToItsBufferAndTerminated)
{
    ASSERT_TRUE(LoadProgramTexts("orvstr.dll"));
    std::string whole = Formatted(TEXT_ENTRY_LEFT_OUT, {"Left", "Kept"});
    for (int size : {1, 2, 40, (int)whole.size(), (int)whole.size() + 1})
        EXPECT_EQ(whole.substr(0, size - 1), Formatted(TEXT_ENTRY_LEFT_OUT, {"Left", "Kept"}, size)) << size;
    EXPECT_EQ("", Formatted(0, {"x"})) << "no such text";
}

}  // namespace
