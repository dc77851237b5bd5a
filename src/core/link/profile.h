#pragma once
// The five editor families share one exchange; they differ only in this profile.

namespace stelvar {

// How the plain send (the one whose answer the caller judges) collects its answer.
enum class PlainSend {
    OneWindow,  // one receive window; nothing is sent while the editor's port flag is false
    Collecting, // a collecting loop like the acknowledged send's; sent regardless of the flag
};

struct ExchangeProfile {
    const char* name;
    PlainSend plainSend;
    int acknowledgedAttempts;   // tries of the acknowledged send
    int acknowledgedDeadlineMs; // its collecting deadline; at least one receive window runs
    int acknowledgedSleepMs;    // its sleep after an empty part
    int collectDeadlineMs;      // the collecting plain send's deadline
    int collectSleepMs;         // ... and its sleep after an empty part
    int traceLines;             // lines the trace keeps; 0: every line
    const char* initialTrace;   // the trace's first line, may be empty
    // Message texts of the family.
    const char* serialReadFailed;
    const char* serialWriteFailed;
    bool serialCloseWithPlainSend; // the "RL" closing the serial-number write is a plain send
    bool serialHasRevision;        // false: the SensorInterface board has no revision byte
};

namespace profiles {
extern const ExchangeProfile sensor2;
extern const ExchangeProfile watchdog;
extern const ExchangeProfile sensor;
extern const ExchangeProfile valve;
extern const ExchangeProfile cali;
} // namespace profiles

} // namespace stelvar
