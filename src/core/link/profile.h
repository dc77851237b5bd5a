#pragma once
// The five editor families share one exchange; they differ only in this profile.

#include <QString>

namespace stelvar {

enum class SendRsVariant {
    A, // one receive window; nothing sent while the port flag is false
    B, // collecting loop, sent regardless of the port flag
};

struct FamilyProfile {
    const char* name;
    SendRsVariant sendRs;
    int okAttempts;         // attempts of SendRS_OK
    int okDeadlineMs;       // SendRS_OK collecting deadline
    int okSleepMs;          // sleep after an empty part in SendRS_OK
    int collectDeadlineMs;  // variant B collecting deadline
    int collectSleepMs;     // variant B sleep after an empty part
    int traceLines;         // 0: the trace keeps every line
    const char* initialTrace; // the trace's first line from the window layout, may be empty
    // Message texts of the family.
    const char* snReadFailed;
    const char* snWriteFailed;
    bool snCloseWithSendRs; // the closing "RL" of the serial-number write goes through SendRS
    bool snHasRevision;     // false: the SensorInterface board has no revision byte
};

namespace profiles {
extern const FamilyProfile VaskSensor2;
extern const FamilyProfile BoardWatchdog;
extern const FamilyProfile VaskSensor;
extern const FamilyProfile VaskValve;
extern const FamilyProfile CaliSetup;
} // namespace profiles

} // namespace stelvar
