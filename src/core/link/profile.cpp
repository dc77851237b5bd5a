#include "link/profile.h"

namespace stelvar::profiles {

// Attempts, deadlines and trace windows of the five editor families.
//                                     SendRS        OK: tries deadline sleep  B: deadline sleep  trace
const FamilyProfile VaskSensor2{"VaskSensor2", SendRsVariant::A, 4, 5, 3, 0, 0, 0, "",
                                "Reading serial number failed", "fail writing to controller",
                                true, true};
const FamilyProfile BoardWatchdog{"BoardWatchdog", SendRsVariant::A, 4, 5, 3, 0, 0, 5, "MemoRS",
                                  "Reading serial number failed", "fail writing to controller",
                                  false, true};
const FamilyProfile VaskSensor{"VaskSensor", SendRsVariant::B, 4, 2, 2, 2, 2, 5, "RS232",
                               "failed reading serial number", "writing to controller failed",
                               false, false};
const FamilyProfile VaskValve{"VaskValve", SendRsVariant::B, 4, 250, 2, 2, 2, 5, "RS232",
                              "Failed to read serial number", "fail writing SN to controller",
                              false, true};
const FamilyProfile CaliSetup{"CaliSetup", SendRsVariant::A, 4, 5, 3, 0, 0, 11, "MemoRS",
                              "fail reading serial number", "fail writing to controller", true,
                              true};

} // namespace stelvar::profiles
