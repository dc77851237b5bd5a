// Fixed-width fields of commands and answers, the block check and the gain scale.
#include "link/encodings.h"

#include <QtTest>

using namespace stelvar;

class TestEncodings : public QObject {
    Q_OBJECT
private slots:
    // The value is padded to three digits, but never clamped or cut. 1000 keeps four digits, and
    // for negatives the zeros go before the sign: -5 gives "0-5".
    void bto3ascii_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("0") << 0 << QByteArray("000");
        QTest::newRow("7") << 7 << QByteArray("007");
        QTest::newRow("99") << 99 << QByteArray("099");
        QTest::newRow("255") << 255 << QByteArray("255");
        QTest::newRow("256 not clamped") << 256 << QByteArray("256");
        QTest::newRow("1000 keeps four digits") << 1000 << QByteArray("1000");
        QTest::newRow("minus sign behind the zeros") << -5 << QByteArray("0-5");
        QTest::newRow("-1") << -1 << QByteArray("0-1");
    }
    void bto3ascii() {
        QFETCH(int, value);
        QFETCH(QByteArray, text);
        QCOMPARE(BTo3ASCII(value), text);
    }

    // Each character minus '0' is weighted by its place. A blank is 32 - 48 = -16, so " 12" gives
    // -1600 + 12. ':' counts as 10, so "9:9" gives 900 + 100 + 9. Empty text gives 0.
    void ascii3tob_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("123") << QByteArray("123") << 123;
        QTest::newRow("000") << QByteArray("000") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("blank counts -16") << QByteArray(" 12") << -1600 + 12;
        QTest::newRow("not validated") << QByteArray("9:9") << 900 + 100 + 9;
    }
    void ascii3tob() {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(ASCII3ToB(text), value);
    }

    // Addresses are padded to five digits, and longer ones are kept whole. A module name yields
    // its leading three-digit number. Empty text, non-numeric text and 999 all give 255.
    void addressFields() {
        QCOMPARE(AdressToStr(4), QByteArray("00004"));
        QCOMPARE(AdressToStr(100), QByteArray("00100"));
        QCOMPARE(AdressToStr(123456), QByteArray("123456"));
        QCOMPARE(AddressFromModulName("018 CO Valve Heater Board"), 18);
        QCOMPARE(AddressFromModulName(""), 255);
        QCOMPARE(AddressFromModulName("--- None ---"), 255);
        QCOMPARE(AddressFromModulName("999 x"), 255);
        QCOMPARE(AddressText(18), QByteArray("018"));
        QCOMPARE(AddressText(255), QByteArray("255"));
    }

    // The result is two uppercase hex digits, e.g. 78 gives "4E", and anything above 255 caps at
    // "FF".
    void hex2_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("0") << 0 << QByteArray("00");
        QTest::newRow("5") << 5 << QByteArray("05");
        QTest::newRow("78") << 78 << QByteArray("4E");
        QTest::newRow("255") << 255 << QByteArray("FF");
        QTest::newRow("300 caps at FF") << 300 << QByteArray("FF");
    }
    void hex2() {
        QFETCH(int, value);
        QFETCH(QByteArray, text);
        QCOMPARE(IntToHex2(value), text);
    }

    void blockCheckAndFrame() {
        // All four characters are XOR-ed: 0x02 ^ 'O' ^ 'K' ^ 0x03 = 5.
        QCOMPARE(int(BlockCheck("\2OK\3")), 5);
        // Without ETX every character but the last two counts.
        QCOMPARE(int(BlockCheck(QByteArray("AB") + "zz")), 'A' ^ 'B');
        const QByteArray framed = Framed("CW048 F 00100 4 001 002 003 004");
        // A frame is STX + body + ETX + the check as two hex digits. That gives 1 + 31 + 1 + 2 =
        // 35 characters.
        QCOMPARE(framed, QByteArray("\2CW048 F 00100 4 001 002 003 004\3") + "4E");
        QCOMPARE(framed.size(), 1 + 31 + 1 + 2);
    }

    void answerShapes() {
        // An OK answer must start with STX and have ETX after "OK". The two check characters may
        // be missing.
        QVERIFY(IsOkAnswer(QByteArray("\2OK\3") + "xy"));
        QVERIFY(IsOkAnswer("\2OK\3"));
        QVERIFY(!IsOkAnswer("OK\3xy"));
        QVERIFY(!IsOkAnswer("\2OK"));
        // A complete answer has exactly two characters after ETX.
        QVERIFY(IsCompleteAnswer("\2OK\3xy"));
        QVERIFY(!IsCompleteAnswer("\2OK\3x"));
        QVERIFY(!IsCompleteAnswer("\2OK\3xyz"));
    }

    void read4ByteString() {
        const QByteArray answer = QByteArray("\2CR018F00") + "001 255 300 004" + '\3' + "00";
        // The 27 characters are a 9-character header, four 3-digit fields with blanks, ETX and two
        // check characters.
        QCOMPARE(answer.size(), 27);
        std::array<quint8, 4> bytes{9, 9, 9, 9};
        QVERIFY(Read4ByteString(answer, bytes));
        // 300 is no byte: that one keeps what it had.
        QCOMPARE(bytes, (std::array<quint8, 4>{1, 255, 9, 4}));

        std::array<quint8, 4> untouched{7, 7, 7, 7};
        // Lengths 26 and 28 are both refused, and the array is left unchanged.
        QVERIFY(!Read4ByteString(answer.left(26), untouched));
        QVERIFY(!Read4ByteString(answer + 'x', untouched));
        QCOMPARE(untouched, (std::array<quint8, 4>{7, 7, 7, 7}));

        std::array<qint32, 4> ints{0, 0, 0, 0};
        QVERIFY(CRStrTo4Int(answer, ints));
        // The integer reader keeps 300, which the byte reader rejected.
        QCOMPARE(ints, (std::array<qint32, 4>{1, 255, 300, 4}));
        QVERIFY(!CRStrTo4Int(answer.left(26), ints));
    }

    // Gains are stored as thousandths within 0 to 65535. Values below the grid and negative values
    // give 0, and anything above the maximum caps at 65535.
    void gains_data() {
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("thousandths");
        QTest::newRow("1.2") << 1.2f << 1200;
        QTest::newRow("0.06") << 0.06f << 60;
        QTest::newRow("0.001") << 0.001f << 1;
        QTest::newRow("below the grid") << 0.0009f << 0;
        QTest::newRow("negative") << -3.0f << 0;
        QTest::newRow("max") << 65.535f << 65535;
        QTest::newRow("above max") << 70.0f << 65535;
    }
    void gains() {
        QFETCH(float, gain);
        QFETCH(int, thousandths);
        QCOMPARE(KxToInt(gain), thousandths);
    }

    void gainsBack() {
        // The reverse divides by 1000 and clamps the same way: -5 gives 0 and 70000 gives 65.535.
        QCOMPARE(IntToKx(1200), 1.2f);
        QCOMPARE(IntToKx(-5), 0.0f);
        QCOMPARE(IntToKx(70000), 65.535f);
        // A gain survives the board's grid of thousandths.
        QCOMPARE(IntToKx(KxToInt(0.08f)), 0.08f);
    }
};

QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
