#pragma once
// An editor's link and exchange connected over a real pseudo-terminal to a board played by
// the test (ScriptedPeer), with the board at address 18. The test's thread plays the link
// thread; the observer records what the window would show.

#include "link/exchange.h"
#include "link/profile.h"
#include "link/seriallink.h"
#include "pseudoterminal.h"
#include "recordingobserver.h"

namespace stelvar::test {

struct PeerBench {
    explicit PeerBench(ScriptedPeer::Responder responder,
                       const ExchangeProfile& profile = profiles::sensor2)
        : peer(std::move(responder)), observer(profile), ex(link, profile) {
        link.setObserver(&observer);
        ex.setAddress(18);
        ex.portOpen = link.open(peer.slavePath().toLatin1());
    }
    ScriptedPeer peer;
    SerialLink link;
    RecordingObserver observer;
    Exchange ex;

    const QStringList& trace() const { return observer.trace(); }
};

// The family profile of that name ("SensorInterface2", "CaliControl", ...).
inline const ExchangeProfile& profileNamed(const QString& name) {
    for (const ExchangeProfile* p : {&profiles::sensor2, &profiles::watchdog, &profiles::sensor,
                                     &profiles::valve, &profiles::cali})
        if (name == QLatin1String(p->name))
            return *p;
    qFatal("no exchange profile %s", qPrintable(name));
}

} // namespace stelvar::test
