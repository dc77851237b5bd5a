#pragma once
// An editor's link and exchange connected over a real pseudo-terminal to a board played by
// the test (ScriptedPeer), with the board at address 18.

#include "link/exchange.h"
#include "link/profile.h"
#include "link/seriallink.h"
#include "pseudoterminal.h"

namespace stelvar::test {

struct PeerBench {
    explicit PeerBench(ScriptedPeer::Responder responder,
                       const FamilyProfile& profile = profiles::VaskSensor2)
        : peer(std::move(responder)), link(conf), ex(link, profile) {
        conf.ActCom = peer.slavePath().toLatin1();
        ex.setAddress(18);
        ex.RSIsOpen = link.SerialOpen();
    }
    TConf conf;
    ScriptedPeer peer;
    SerialLink link;
    Exchange ex;
};

// The family profile of that name ("VaskSensor2", "CaliSetup", ...).
inline const FamilyProfile& profileNamed(const QString& name) {
    for (const FamilyProfile* p :
         {&profiles::VaskSensor2, &profiles::BoardWatchdog, &profiles::VaskSensor,
          &profiles::VaskValve, &profiles::CaliSetup})
        if (name == QLatin1String(p->name))
            return *p;
    qFatal("no family profile %s", qPrintable(name));
}

} // namespace stelvar::test
