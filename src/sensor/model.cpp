/*
 * Gives clamped access to the channel table and resets the set to the defaults.
 */
#include "sensor/model.h"

namespace stelvar::sensor {

AnalogChannel& SensorModel::channelAt(int k, int c) {
    Q_ASSERT(k >= 0 && k <= MaxEntry && c >= 1 && c <= ChannelCount);
    // Debug builds assert; otherwise entry 20 falls to 15.
    return set.AnalogSet[size_t(qBound(0, k, MaxEntry))][size_t(qBound(1, c, ChannelCount) - 1)];
}

const AnalogChannel& SensorModel::channelAt(int k, int c) const {
    return const_cast<SensorModel*>(this)->channelAt(k, c);
}

void SensorModel::setDefaults() {
    set = defaultParameterSet();
    holdsDefaults = true;
}

} // namespace stelvar::sensor
