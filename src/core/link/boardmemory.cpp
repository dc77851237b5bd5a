#include "link/boardmemory.h"

#include "link/encodings.h"
#include "link/exchange.h"
#include "userdialogs.h"

#include <array>

namespace stelvar {

QByteArray ReadCommand(const QByteArray& adressStr, qint32 memoryAddress) {
    return "CR" + adressStr + " F " + AdressToStr(memoryAddress) + " 4 \r";
}

QByteArray WriteCommand(const QByteArray& adressStr, qint32 memoryAddress, qint32 b0, qint32 b1,
                        qint32 b2, qint32 b3) {
    return "CW" + adressStr + " F " + AdressToStr(memoryAddress) + " 4 " + BTo3ASCII(b0) + ' ' +
           BTo3ASCII(b1) + ' ' + BTo3ASCII(b2) + ' ' + BTo3ASCII(b3) + '\r';
}

QByteArray CloseCommand(const QByteArray& adressStr) {
    return "RL" + adressStr + '\r';
}

QByteArray OutputMaskCommand(const char* code, const QByteArray& adressStr,
                             const std::array<bool, 8>& bits) {
    QByteArray s = code + adressStr + ' ';
    for (int k = 7; k >= 0; --k)
        s += bits[k] ? '1' : '0';
    return s + '\r';
}

bool ReadBytesFromController(Exchange& ex, qint32 start, qint32 count, QVector<qint32>& values,
                             bool* allBlocks) {
    if (allBlocks)
        *allBlocks = false;
    if (count <= 0)
        return false;
    bool every = true;
    if (values.size() < count)
        values.resize(count);
    std::array<qint32, 4> work{0, 0, 0, 0};
    const int blocks = (count + 3) / 4;
    bool ok = false;
    for (int k = 0; k < blocks; ++k) {
        ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt)
            ok = CRStrTo4Int(ex.SendRS(ReadCommand(ex.AdressStr, start + 4 * k)), work);
        if (ok)
            for (int j = 0; j < 4; ++j)
                if (4 * k + j < count)
                    values[4 * k + j] = work[j];
        every = every && ok;
    }
    if (allBlocks)
        *allBlocks = every;
    return ok;
}

QByteArray ReadSNFromController(Exchange& ex, char& revision) {
    QByteArray sn(5, ' ');
    bool fail = false;
    const auto printable = [](qint32 v) { return v > 31 && v < 123; };
    const auto field = [](const QByteArray& answer, int position) {
        return ASCII3ToB(answer.mid(position - 1, 3));
    };

    QByteArray answer = ex.SendRS("CR" + ex.AdressStr + " F 00000 4\r");
    if (answer.size() != DataAnswerLength) {
        fail = true;
    } else {
        for (int i = 0; i < 4; ++i) {
            const qint32 v = field(answer, 10 + 4 * i);
            if (printable(v))
                sn[i] = char(v);
        }
    }
    answer = ex.SendRS("CR" + ex.AdressStr + " F 00004 4\r");
    if (answer.size() != DataAnswerLength) {
        fail = true;
    } else {
        qint32 v = field(answer, 10);
        if (printable(v))
            sn[4] = char(v);
        if (ex.profile().snHasRevision) {
            v = field(answer, 14);
            if (printable(v))
                revision = char(v);
        }
    }
    if (fail) {
        showError(QString::fromLatin1(ex.profile().snReadFailed));
        return "-----";
    }
    return sn;
}

bool WriteSNToController(Exchange& ex, const QByteArray& sn, char revision) {
    // The write uses character positions 1 to 5; a shorter text is padded with zeros,
    // as the serial-number field pads it.
    const QByteArray s = sn.left(5).rightJustified(5, '0');
    const auto code = [&](int i) { return qint32(static_cast<quint8>(s.at(i))); };
    bool fail = false;
    const QByteArray part1 = "CW" + ex.AdressStr + " F 00000 4 " + BTo3ASCII(code(0)) + ' ' +
                             BTo3ASCII(code(1)) + ' ' + BTo3ASCII(code(2)) + ' ' +
                             BTo3ASCII(code(3)) + '\r';
    const QByteArray part2 =
        ex.profile().snHasRevision
            ? "CW" + ex.AdressStr + " F 00004 4 " + BTo3ASCII(code(4)) + ' ' +
                  BTo3ASCII(static_cast<quint8>(revision)) + " 000 000\r"
            : "CW" + ex.AdressStr + " F 00004 4 " + BTo3ASCII(code(4)) + " 000 000 000\r";
    if (!ex.SendRS_OK(part1))
        fail = true;
    if (!ex.SendRS_OK(part2))
        fail = true;
    if (ex.profile().snCloseWithSendRs) {
        if (!IsOkAnswer(ex.SendRS(CloseCommand(ex.AdressStr))))
            fail = true;
    } else if (!ex.SendRS_OK(CloseCommand(ex.AdressStr))) {
        fail = true;
    }
    // A cancelled write says so itself; it is no failure of the board.
    if (fail && !ex.halted())
        showError(QString::fromLatin1(ex.profile().snWriteFailed));
    return !fail;
}

} // namespace stelvar
