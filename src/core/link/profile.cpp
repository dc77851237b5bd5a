/*
 * Defines one exchange profile for each of the five editor families as a constant that an Exchange
 * is bound to. All five use four acknowledged attempts; they differ in timing, plain-send mode,
 * trace length, message texts and serial-number details.
 */
#include "link/profile.h"

namespace stelvar::profiles {

// A trace length of 0 keeps every trace line, and the empty first line means the trace starts
// blank. Only this profile and cali close the serial-number write with a plain send.
const ExchangeProfile sensor2{
    .name = "SensorInterface2",
    .plainSend = PlainSend::OneWindow,
    .acknowledgedAttempts = 4,
    .acknowledgedDeadlineMs = 5,
    .acknowledgedSleepMs = 3,
    .collectDeadlineMs = 0,
    .collectSleepMs = 0,
    .traceLines = 0,
    .initialTrace = "",
    .serialReadFailed = "Reading serial number failed",
    .serialWriteFailed = "fail writing to controller",
    .serialCloseWithPlainSend = true,
    .serialHasRevision = true,
};

const ExchangeProfile watchdog{
    .name = "Watchdog",
    .plainSend = PlainSend::OneWindow,
    .acknowledgedAttempts = 4,
    .acknowledgedDeadlineMs = 5,
    .acknowledgedSleepMs = 3,
    .collectDeadlineMs = 0,
    .collectSleepMs = 0,
    .traceLines = 5,
    .initialTrace = "MemoRS",
    .serialReadFailed = "Reading serial number failed",
    .serialWriteFailed = "fail writing to controller",
    .serialCloseWithPlainSend = false,
    .serialHasRevision = true,
};

// The only profile whose board has no revision byte. It also has the shortest acknowledged
// deadline, 2 ms, against 5 ms for the one-window families.
const ExchangeProfile sensor{
    .name = "SensorInterface",
    .plainSend = PlainSend::Collecting,
    .acknowledgedAttempts = 4,
    .acknowledgedDeadlineMs = 2,
    .acknowledgedSleepMs = 2,
    .collectDeadlineMs = 2,
    .collectSleepMs = 2,
    .traceLines = 5,
    .initialTrace = "RS232",
    .serialReadFailed = "failed reading serial number",
    .serialWriteFailed = "writing to controller failed",
    .serialCloseWithPlainSend = false,
    .serialHasRevision = false,
};

// Collects like sensor, but waits up to 250 ms for each acknowledgement, so four unanswered
// attempts take about a second.
const ExchangeProfile valve{
    .name = "ValveHeater",
    .plainSend = PlainSend::Collecting,
    .acknowledgedAttempts = 4,
    .acknowledgedDeadlineMs = 250,
    .acknowledgedSleepMs = 2,
    .collectDeadlineMs = 2,
    .collectSleepMs = 2,
    .traceLines = 5,
    .initialTrace = "RS232",
    .serialReadFailed = "Failed to read serial number",
    .serialWriteFailed = "fail writing SN to controller",
    .serialCloseWithPlainSend = false,
    .serialHasRevision = true,
};

// Same timings as watchdog; it differs only in keeping 11 trace lines, closing with a plain send,
// and its read-failure text.
const ExchangeProfile cali{
    .name = "CaliControl",
    .plainSend = PlainSend::OneWindow,
    .acknowledgedAttempts = 4,
    .acknowledgedDeadlineMs = 5,
    .acknowledgedSleepMs = 3,
    .collectDeadlineMs = 0,
    .collectSleepMs = 0,
    .traceLines = 11,
    .initialTrace = "MemoRS",
    .serialReadFailed = "fail reading serial number",
    .serialWriteFailed = "fail writing to controller",
    .serialCloseWithPlainSend = true,
    .serialHasRevision = true,
};

} // namespace stelvar::profiles
