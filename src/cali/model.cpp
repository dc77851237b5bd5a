/*
 * Wraps a bus address into catalog numbers 48..63 (-1 gives 63, 17 gives 49) and forgets the
 * serial number when the board changes.
 */
#include "cali/model.h"

namespace stelvar::cali {

void CaliModel::selectBoard(int busAddress) {
    const int count = LastCatalogNumber - FirstCatalogNumber + 1;
    const int wrapped = ((busAddress % count) + count) % count;
    const qint32 number = FirstCatalogNumber + wrapped;
    if (number != catalogNumber)
        serialNumber = UnknownSerialNumber;
    catalogNumber = number;
}

} // namespace stelvar::cali
