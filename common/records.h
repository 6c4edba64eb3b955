// Shared record layouts of orvanta and orvanta0: the connection record, the stored list records
// and the timer/event record. Both deliverables are built against this one definition, so every
// offset and size is pinned by a static_assert.
#pragma once
#include <windows.h>
#include <ras.h>
#include <stddef.h>

#pragma pack(push, 1)

// Connection record: one heap block of the connection array; the phone strings follow the
// fixed part of 1304 bytes, one 129-byte slot each.
struct ConnectionEntry {
    // Size of the whole block in bytes, phone slots included. AppendPhones and RemovePhone compare
    // it with the size they need to decide whether to reallocate, so it must follow each resize.
    DWORD    Size;
    char     EntryName[257];
    char     CallbackNumber[129];
    char     UserName[257];
    char     UserPassword[257];
    char     Domain[16];
    // Fills 920 to 923, which puts the handle after it on a multiple of 4 although the structure
    // is packed.
    BYTE     Reserved1[4];
    HRASCONN RasConn;
    char     DeviceName[129];
    BYTE     Reserved2[3];
    DWORD    ConnectTick;
    DWORD    AccountedTick;
    char     IpAddress[16];
    DWORD    LinkEvents;
    DWORD    SessionCost;
    DWORD    HungUpOnExit;
    DWORD    LogRecords;
    DWORD    CopiIPToClipboard;
    DWORD    Autodial;
    DWORD    RestoreConnection;
    DWORD    AutoRedile;
    DWORD    RedileAfter;
    DWORD    EmulateBussy;
    DWORD    DialingPeriod;
    DWORD    UseSound;
    DWORD    RunApplications;
    DWORD    UseTimers;
    DWORD    RoundSeconds;
    DWORD    ShowMinutelyRates;
    // The monthly fee is this value times 3600; a value of 1000 makes a fee of 3,600,000.
    DWORD    MinimumRate;
    // Charged per full 1000 of the day counter: a counter of 7,200,000 at rate 500 costs 7200 *
    // 500 = 3,600,000.
    DWORD    DayRate;
    DWORD    NightRate;
    DWORD    WeekendRate;
    // Monthly allowance in the same unit as the counters; MonthCostOf compares it directly with
    // the sum of the three month counters.
    DWORD    FreeHours;
    // Free time already used in the day period. It is subtracted from DayCounter before charging,
    // and a value above the counter makes the charge zero.
    DWORD    DayFreeHours;
    DWORD    NightFreeHours;
    DWORD    WeekendFreeHours;
    // Selects the rule in MonthCostOf: 1 takes the charged usage or the fee, whichever applies,
    // while 0 lets the allowance cover usage so that the fee alone is due. In other cases the fee
    // and the charged usage are added.
    DWORD    HoursForMinimumRate;
    // Non-zero switches off the allowance test in MonthCostOf, so the charged usage is added to
    // the fee in mode 0.
    DWORD    FreeHoursFromTo;
    DWORD    StartFreeHours;
    DWORD    EndFreeHours;
    char     CurrencySymbol[8];   // not terminated when all 8 are used
    DWORD    StartDayRate;
    DWORD    EndDayRate;
    DWORD    EnableNightRate;
    DWORD    EnableWeekendRate;
    // The three month counters feed the payable amount; the today and week counters below serve
    // the cost figures of their own periods.
    DWORD    DayCounter;
    DWORD    NightCounter;
    DWORD    WeekendCounter;
    // Derived from the counters and rates by MonthCostOf and limited to 0xFFFFFFFF, so it goes
    // stale when either changes.
    DWORD    MonthCost;
    DWORD    TodayDayCounter;
    DWORD    TodayNightCounter;
    DWORD    TodayWeekendCounter;
    DWORD    WeekDayCounter;
    DWORD    WeekNightCounter;
    DWORD    WeekWeekendCounter;
    DWORD    SessionStartCost;
    HKEY     SettingsKey;
    // A new record holds a space here, not zero.
    char     DialingMode;
    char     Prefix[17];
    BYTE     Reserved3[2];
    DWORD    Timeout;
    DWORD    DialState;
    // Slots in use, not slots allocated: a block may have a spare slot, and a new record has room
    // for one number while this is 0.
    DWORD    PhoneCount;
    LONG     PhoneIndex;
    // The storage lies beyond sizeof(ConnectionEntry), so copying a record by its type loses the
    // numbers; use the block's size. A pointer to a slot does not survive a reallocation.
    char     Phones[][129];
};

// 128 characters and a terminator. It must equal the inner dimension of Phones, since sizes are
// computed with one and slots addressed with the other.
#define PHONE_SLOT          129
#define ENTRY_FIXED_SIZE    1304
// The fixed 1304 bytes and one slot of 129 make 1433; the remaining 3 bytes come from the 1307 in
// the size rule.
#define ENTRY_NEW_SIZE      1436
// Block size for n phone numbers (never below a new record's size).
#define ENTRY_SIZE_FOR(n)   ((DWORD)(1307 + PHONE_SLOT * (n)) < ENTRY_NEW_SIZE ? ENTRY_NEW_SIZE : (DWORD)(1307 + PHONE_SLOT * (n)))

// DialState bits; the low 19 bits count the attempts of the current dialing run.
#define DS_ATTEMPT_MASK     0x0007FFFF
// The first bit above the attempt count. A count going past 524287 would carry into it, so the low
// bits must be kept within the mask.
#define DS_WAITING          0x00080000
#define DS_DIALING          0x00100000
#define DS_CONNECTED        0x00200000
#define DS_AUTHENTICATING   0x00400000

// LinkEvents bits set by the active-connection scan.
#define LINK_LOST           2
#define LINK_FOUND          4

// Session log record.
struct LogRecord {
    // With the year on top, then month, then day, comparing two values as plain numbers orders
    // them by date.
    DWORD LogDate;       // bits 0-7 day, 8-15 month, 16-31 year
    DWORD LogTime;       // ms since midnight of the hang-up
    DWORD LogDuration;   // ms
    DWORD LogCost;       // millionths
    BYTE  Reserved[8];
};

// Application started on connect or disconnect.
struct AppRecord {
    char  FileName[512];
    char  CommandLine[256];
    DWORD AppFlags;
    BYTE  Reserved[4];
};
#define APP_ON_DISCONNECT   0x01
#define APP_NOT_NORMAL      0x20
#define APP_MINIMIZED       0x40

// Statistics of the previous month.
struct PrevMonthStat {
    DWORD PrevDayCounter;
    DWORD PrevNightCounter;
    DWORD PrevWeekendCounter;
    DWORD PrevFreeTimeUsed;
    DWORD PrevMonthCost;
    DWORD PrevDayCost;
    DWORD PrevNightCost;
    DWORD PrevWeekendCost;
    // As wide as CurrencySymbol, so a symbol of 8 characters leaves no room for a terminator and
    // must be read with a length limit.
    char  PrevCurrencySymbol[8];
    BYTE  Reserved[16];
};

// A connection's traffic by period, which the designed records have no room for: what
// MSG_READ_TRAFFIC fills for the statistics page. Bytes (1 MB = 1 000 000 bytes), indexed by
// TRAFFIC_SHOWN_TODAY ... TRAFFIC_SHOWN_PREV_MONTH.
struct TrafficTotals {
    DWORD     Size;          // sizeof(TrafficTotals); a request with another size is refused
    DWORD     Reserved;      // zero
    ULONGLONG Received[4];
    ULONGLONG Sent[4];
};
#define TRAFFIC_SHOWN_TODAY      0
#define TRAFFIC_SHOWN_WEEK       1
#define TRAFFIC_SHOWN_MONTH      2
#define TRAFFIC_SHOWN_PREV_MONTH 3

// Stored connection timer.
struct TimerRecord {
    DWORD TimerDate;
    DWORD TimerTime;
    DWORD DisconnectAfter;
    DWORD TryToConnect;
    DWORD TimerFlags;
    DWORD Reserved1;
    DWORD WeekdayMask;
    DWORD Reserved2;
};

// Pending event: the same 32-byte layout as TimerRecord.
struct ScheduledEvent {
    // Period and DueTick lie where TimerRecord has TimerDate and TimerTime, and EventEntry lies on
    // its Reserved1. A record copied from one type to the other needs these fields set anew.
    DWORD Period;
    DWORD DueTick;
    DWORD DisconnectAfter;
    DWORD TryToConnect;
    DWORD EventFlags;
    DWORD EventEntry;
    DWORD WeekdayMask;
    DWORD Reserved;
};

#pragma pack(pop)

#define TF_CONNECT          0x01
#define TF_ONCE             0x02
#define TF_HOURLY           0x04
#define TF_DAILY            0x08
#define TF_WEEKLY           0x10
#define TF_MONTHLY          0x20
#define TF_PERIODIC         0x40
#define EV_INTERNAL         0x80000000u
#define EV_STOP_TRYING      0x00008000u
#define EV_REDIAL           0x00010000u
#define EV_DISCONNECT_AFTER 0x00020000u
#define EV_DIAL_TIMEOUT     0x00040000u
#define EV_NOT_ARMED        0xFFFFFFFFu

#define ENTRY_OFFSET(f, o) static_assert(offsetof(ConnectionEntry, f) == o, #f " offset")
ENTRY_OFFSET(Size, 0);
ENTRY_OFFSET(EntryName, 4);
ENTRY_OFFSET(CallbackNumber, 261);
ENTRY_OFFSET(UserName, 390);
ENTRY_OFFSET(UserPassword, 647);
ENTRY_OFFSET(Domain, 904);
ENTRY_OFFSET(RasConn, 924);
ENTRY_OFFSET(DeviceName, 928);
ENTRY_OFFSET(ConnectTick, 1060);
ENTRY_OFFSET(AccountedTick, 1064);
ENTRY_OFFSET(IpAddress, 1068);
ENTRY_OFFSET(LinkEvents, 1084);
ENTRY_OFFSET(SessionCost, 1088);
ENTRY_OFFSET(HungUpOnExit, 1092);
ENTRY_OFFSET(LogRecords, 1096);
ENTRY_OFFSET(CopiIPToClipboard, 1100);
ENTRY_OFFSET(Autodial, 1104);
ENTRY_OFFSET(RestoreConnection, 1108);
ENTRY_OFFSET(AutoRedile, 1112);
ENTRY_OFFSET(RedileAfter, 1116);
ENTRY_OFFSET(EmulateBussy, 1120);
ENTRY_OFFSET(DialingPeriod, 1124);
ENTRY_OFFSET(UseSound, 1128);
ENTRY_OFFSET(RunApplications, 1132);
ENTRY_OFFSET(UseTimers, 1136);
ENTRY_OFFSET(RoundSeconds, 1140);
ENTRY_OFFSET(ShowMinutelyRates, 1144);
ENTRY_OFFSET(MinimumRate, 1148);
ENTRY_OFFSET(DayRate, 1152);
ENTRY_OFFSET(NightRate, 1156);
ENTRY_OFFSET(WeekendRate, 1160);
ENTRY_OFFSET(FreeHours, 1164);
ENTRY_OFFSET(DayFreeHours, 1168);
ENTRY_OFFSET(NightFreeHours, 1172);
ENTRY_OFFSET(WeekendFreeHours, 1176);
ENTRY_OFFSET(HoursForMinimumRate, 1180);
ENTRY_OFFSET(FreeHoursFromTo, 1184);
ENTRY_OFFSET(StartFreeHours, 1188);
ENTRY_OFFSET(EndFreeHours, 1192);
ENTRY_OFFSET(CurrencySymbol, 1196);
ENTRY_OFFSET(StartDayRate, 1204);
ENTRY_OFFSET(EndDayRate, 1208);
ENTRY_OFFSET(EnableNightRate, 1212);
ENTRY_OFFSET(EnableWeekendRate, 1216);
ENTRY_OFFSET(DayCounter, 1220);
ENTRY_OFFSET(NightCounter, 1224);
ENTRY_OFFSET(WeekendCounter, 1228);
ENTRY_OFFSET(MonthCost, 1232);
ENTRY_OFFSET(TodayDayCounter, 1236);
ENTRY_OFFSET(TodayNightCounter, 1240);
ENTRY_OFFSET(TodayWeekendCounter, 1244);
ENTRY_OFFSET(WeekDayCounter, 1248);
ENTRY_OFFSET(WeekNightCounter, 1252);
ENTRY_OFFSET(WeekWeekendCounter, 1256);
ENTRY_OFFSET(SessionStartCost, 1260);
ENTRY_OFFSET(SettingsKey, 1264);
ENTRY_OFFSET(DialingMode, 1268);
ENTRY_OFFSET(Prefix, 1269);
ENTRY_OFFSET(Timeout, 1288);
ENTRY_OFFSET(DialState, 1292);
ENTRY_OFFSET(PhoneCount, 1296);
ENTRY_OFFSET(PhoneIndex, 1300);
ENTRY_OFFSET(Phones, 1304);
#undef ENTRY_OFFSET
static_assert(sizeof(ConnectionEntry) == ENTRY_FIXED_SIZE, "fixed part is 1304 bytes");
static_assert(ENTRY_SIZE_FOR(1) == ENTRY_NEW_SIZE, "one phone slot fits a new record");
static_assert(sizeof(LogRecord) == 24, "LogRecord is 24 bytes");
static_assert(sizeof(AppRecord) == 776, "AppRecord is 776 bytes");
static_assert(offsetof(AppRecord, CommandLine) == 512 && offsetof(AppRecord, AppFlags) == 768, "AppRecord offsets");
static_assert(sizeof(PrevMonthStat) == 56, "PrevMonthStat is 56 bytes");
static_assert(offsetof(PrevMonthStat, PrevCurrencySymbol) == 32, "PrevCurrencySymbol at 32");
static_assert(sizeof(TrafficTotals) == 72 && offsetof(TrafficTotals, Sent) == 40, "TrafficTotals layout");
static_assert(sizeof(TimerRecord) == 32 && sizeof(ScheduledEvent) == 32, "timer and event records are 32 bytes");
static_assert(offsetof(TimerRecord, TimerFlags) == 16 && offsetof(TimerRecord, WeekdayMask) == 24, "TimerRecord offsets");
static_assert(offsetof(ScheduledEvent, EventEntry) == 20, "EventEntry at 20");
