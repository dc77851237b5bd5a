// Fixed-width fields of commands and answers, the block check and the gain scale.
#include "link/encodings.h"

#include <QtTest>

using namespace stelvar;

// Each slot tests one encoder or parser of the link layer against fixed inputs, including
// malformed ones.
class TestEncodings : public QObject {
    Q_OBJECT
private slots:
    // Values are zero-padded to three digits but never clamped; wider values keep all their
    // digits, and a negative value gets its padding before the sign, so -5 becomes "0-5".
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
        QCOMPARE(byteField(value), text);
    }

    // Each character counts as its code minus '0' times its place value, with no validation: a
    // blank is 32 - 48 = -16, so " 12" = -1600 + 10 + 2 = -1588, and ':' is 10, so "9:9" = 900 +
    // 100 + 9 = 1009.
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
        QCOMPARE(fieldValue(text), value);
    }

    // Memory addresses are padded to five digits but keep a sixth; a line yields its leading
    // number only when it fits 0 to 255, and 255 otherwise, as for "999 x".
    void addressFields() {
        QCOMPARE(memoryAddressField(4), QByteArray("00004"));
        QCOMPARE(memoryAddressField(100), QByteArray("00100"));
        QCOMPARE(memoryAddressField(123456), QByteArray("123456"));
        QCOMPARE(addressFromLine("018 CO Valve Heater Board"), 18);
        QCOMPARE(addressFromLine(""), 255);
        QCOMPARE(addressFromLine("--- None ---"), 255);
        QCOMPARE(addressFromLine("999 x"), 255);
        QCOMPARE(addressText(18), QByteArray("018"));
        QCOMPARE(addressText(255), QByteArray("255"));
    }

    // Two upper-case hex digits, 78 = 0x4E; any value above 255 gives "FF".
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
        QCOMPARE(stelvar::hex2(value), text);
    }

    // The check is the XOR of the frame's bytes: 0x02 ^ 0x4F ^ 0x4B ^ 0x03 = 0x05 for STX, O, K,
    // ETX.
    void blockCheckAndFrame() {
        QCOMPARE(int(blockCheck("\2OK\3")), 5);
        // Without ETX every character but the last two counts.
        QCOMPARE(int(blockCheck(QByteArray("AB") + "zz")), 'A' ^ 'B');
        const QByteArray command = framed("CW048 F 00100 4 001 002 003 004");
        // framed adds STX, ETX and two hex digits of the check: 1 + 31 + 1 + 2 = 35 bytes for this
        // 31-character command.
        QCOMPARE(command, QByteArray("\2CW048 F 00100 4 001 002 003 004\3") + "4E");
        QCOMPARE(command.size(), 1 + 31 + 1 + 2);
    }

    // An OK answer needs STX, "OK" and ETX, with or without its check digits; a complete answer
    // must have exactly two characters after the ETX.
    void answerShapes() {
        QVERIFY(isOkAnswer(QByteArray("\2OK\3") + "xy"));
        QVERIFY(isOkAnswer("\2OK\3"));
        QVERIFY(!isOkAnswer("OK\3xy"));
        QVERIFY(!isOkAnswer("\2OK"));
        QVERIFY(isCompleteAnswer("\2OK\3xy"));
        QVERIFY(!isCompleteAnswer("\2OK\3x"));
        QVERIFY(!isCompleteAnswer("\2OK\3xyz"));
    }

    // leadingNumber skips leading blanks and accepts a minus sign; addressFromLine then maps any
    // number outside 0 to 255, or none, to 255.
    void leadingNumbers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("number"); // -1: none
        QTest::addColumn<int>("address");
        QTest::newRow("catalog line") << QByteArray("018 CO Valve Heater Board") << 18 << 18;
        QTest::newRow("selector item") << QByteArray("101 Thermocouple") << 101 << 101;
        QTest::newRow("no number") << QByteArray("--- None ---") << -1 << 255;
        QTest::newRow("empty") << QByteArray() << -1 << 255;
        QTest::newRow("above 255") << QByteArray("300 x") << 300 << 255;
        QTest::newRow("blank in front") << QByteArray(" 12 x") << 12 << 12;
        QTest::newRow("negative") << QByteArray("-5 x") << -5 << 255;
    }
    void leadingNumbers() {
        QFETCH(QByteArray, text);
        QFETCH(int, number);
        QFETCH(int, address);
        QCOMPARE(leadingNumber(text).value_or(-1), number);
        QCOMPARE(addressFromLine(text), address);
    }

    // Trace lines show control codes below 14 as three decimal digits in angle brackets, e.g. CR
    // as <013>, and put " in: " before the received bytes even when none came.
    void traceLines() {
        QCOMPARE(traceLine("CR018 F 00000 4\r", {}),
                 QStringLiteral("out: CR018 F 00000 4<013> in: "));
        QCOMPARE(traceLine(framed("SP048 1 128 000"), "\2OK\3"
                                                      "05"),
                 QStringLiteral("out: <002>SP048 1 128 000<003>24 in: <002>OK<003>05"));
        // Codes from 14 on are written as themselves, 8-bit ones as Latin-1.
        QCOMPARE(traceLine("\x0e\xb0", {}),
                 QString(QStringLiteral("out: \x0e") + QChar(0xb0) + " in: "));
    }

    // The answer is 9 head bytes, 15 of values, ETX and two check digits: 27 in all.
    void read4ByteString() {
        QByteArray answer = QByteArray("\2CR018F00") + "001 255 300 004" + '\3';
        answer += stelvar::hex2(blockCheck(answer));
        QCOMPARE(answer.size(), 27);
        std::array<quint8, 4> bytes{9, 9, 9, 9};
        QVERIFY(readAnswerBytes(answer, bytes));
        // 300 is no byte: that one keeps what it had.
        QCOMPARE(bytes, (std::array<quint8, 4>{1, 255, 9, 4}));

        std::array<quint8, 4> untouched{7, 7, 7, 7};
        // A byte short or a byte over rejects the answer and leaves every slot as it was.
        QVERIFY(!readAnswerBytes(answer.left(26), untouched));
        QVERIFY(!readAnswerBytes(answer + 'x', untouched));
        QCOMPARE(untouched, (std::array<quint8, 4>{7, 7, 7, 7}));

        // The qint32 form takes 300, which the byte form leaves out.
        std::array<qint32, 4> ints{0, 0, 0, 0};
        QVERIFY(readAnswerValues(answer, ints));
        QCOMPARE(ints, (std::array<qint32, 4>{1, 255, 300, 4}));
        QVERIFY(!readAnswerValues(answer.left(26), ints));
    }

    // A byte damaged on the line must not become a value: the block check tells.
    void dataAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("whole");
        QByteArray good = QByteArray("\2CR018 F 001 002 003 004") + '\3';
        good += stelvar::hex2(blockCheck(good));
        const auto hex2Lower = [](const QByteArray& a) { return a.right(2).toLower(); };
        // Proves the lower-case row really differs from the good answer.
        QVERIFY(hex2Lower(good) != good.right(2)); // the check has a letter
        const auto damaged = [&](int position) {
            QByteArray a = good;
            a[position - 1] = char(a.at(position - 1) ^ 0x40);
            return a;
        };
        QTest::newRow("as the board sends it") << good << true;
        QTest::newRow("block check in lower case")
            << QByteArray("\2CR018 F 001 002 003 004\3") + hex2Lower(good) << true;
        QTest::newRow("a value digit damaged") << damaged(12) << false;
        QTest::newRow("a character of the head damaged") << damaged(2) << false;
        QTest::newRow("the block check damaged") << damaged(27) << false;
        QTest::newRow("no ETX at 25") << damaged(25) << false;
        QTest::newRow("one character short") << good.left(26) << false;
        QTest::newRow("two answers") << good + good << false;
    }
    void dataAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, whole);
        QCOMPARE(isDataAnswer(answer), whole);
        std::array<qint32, 4> values{9, 9, 9, 9};
        // When the answer is rejected, the values must keep what they held.
        QCOMPARE(readAnswerValues(answer, values), whole);
        QCOMPARE(values,
                 whole ? (std::array<qint32, 4>{1, 2, 3, 4}) : (std::array<qint32, 4>{9, 9, 9, 9}));
    }

    // Whether a window that ended holds an answer as the board sent it, or the line may
    // still bring the rest.
    void wholeAnswers_data() {
        // Only an answer whose frame and check hold, or an echo ending in CR, counts as whole;
        // noise in front, a part or nothing means the line may still bring the rest.
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("whole");
        QByteArray data = QByteArray("\2CR018 F 001 002 003 004") + '\3';
        data += stelvar::hex2(blockCheck(data));
        QByteArray cutShort = data;
        // With the C turned into an ETX, the first four bytes look like a frame with nothing
        // inside, yet must not pass as whole.
        cutShort[1] = '\3'; // the C damaged into an ETX
        QTest::newRow("OK") << QByteArray("\2OK\3"
                                          "05")
                            << true;
        // The same frame as the row above with check "07" instead of "05" is rejected.
        QTest::newRow("OK, check damaged") << QByteArray("\2OK\3"
                                                         "07")
                                           << false;
        QTest::newRow("memory-read answer") << data << true;
        QTest::newRow("cut short by a damaged ETX") << cutShort.left(4) << false;
        QTest::newRow("noise in front") << "#?" + data << false;
        QTest::newRow("an echo ending with CR") << QByteArray("RL018\r") << true;
        QTest::newRow("a part") << data.left(20) << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void wholeAnswers() {
        QFETCH(QByteArray, received);
        QFETCH(bool, whole);
        QCOMPARE(isWholeAnswer(received), whole);
    }

    // Noise in front of a whole answer is no part of it; anything else stays as it came.
    void answersBehindNoise_data() {
        // Noise, including a stray STX, is dropped only in front of an answer that is whole;
        // before a damaged or cut answer the bytes are handed on unchanged, and noise after an
        // answer stays.
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray ok = QByteArray("\2OK\3") + "05";
        QByteArray data = QByteArray("\2CR018 F 001 002 003 004") + '\3';
        data += stelvar::hex2(blockCheck(data));
        QTest::newRow("OK as it came") << ok << ok;
        QTest::newRow("noise, then OK") << "#?" + ok << ok;
        QTest::newRow("a stray STX, then OK") << "\2" + ok << ok;
        QTest::newRow("noise, then a memory-read answer") << "\xff" + data << data;
        QTest::newRow("noise, then a damaged OK")
            << QByteArray("#?\2OK\3") + "07" << QByteArray("#?\2OK\3") + "07";
        QTest::newRow("an answer cut short") << data.left(20) << data.left(20);
        QTest::newRow("OK with noise after it") << ok + "#" << ok + "#";
    }
    void answersBehindNoise() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, answer);
        QCOMPARE(answerIn(received), answer);
    }

    // What a window that listened past its first answer hands on: the last one.
    void lastAnswerOfAWindow_data() {
        // The result starts at the last complete answer; if the next one is still incomplete, or
        // only noise comes before the sole answer, the bytes stay as received.
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("last");
        const QByteArray ok = QByteArray("\2OK\3") + "05";
        const QByteArray no = QByteArray("\2NO\3") + "05";
        QTest::newRow("one answer") << ok << ok;
        QTest::newRow("noise before the only answer") << "#?" + ok << "#?" + ok;
        QTest::newRow("an answer before this one") << no + ok << ok;
        QTest::newRow("three answers") << ok + no + ok << ok;
        QTest::newRow("the next answer not complete yet") << ok + "\2N" << ok + "\2N";
        QTest::newRow("an ETX too few characters after the one before")
            << QByteArray("\3\3xy") << QByteArray("\3xy");
        QTest::newRow("nothing") << QByteArray() << QByteArray();
    }
    void lastAnswerOfAWindow() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, last);
        QCOMPARE(lastAnswer(received), last);
    }

    void gains_data() {
        // Gains become thousandths between 0 and 65535: below zero gives 0, above 65.535 gives
        // 65535, and 0.0009 falls below the grid to 0.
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
        QCOMPARE(gainToThousandths(gain), thousandths);
    }

    void gainsBack() {
        // The reverse clamps to the same range, so -5 gives 0.0 and 70000 gives 65.535.
        QCOMPARE(thousandthsToGain(1200), 1.2f);
        QCOMPARE(thousandthsToGain(-5), 0.0f);
        QCOMPARE(thousandthsToGain(70000), 65.535f);
        // A gain survives the board's grid of thousandths.
        QCOMPARE(thousandthsToGain(gainToThousandths(0.08f)), 0.08f);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
