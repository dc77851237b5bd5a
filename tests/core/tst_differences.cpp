// The difference engine over each family's field list: identical sets, one changed field
// named with both values as the editor shows them, a change below the family's resolution,
// taking a field over, the serial number and revision apart, and field lists that place
// every field on bytes of its own inside the file.

#include "catalog.h"
#include "families.h"
#include "parameterfields.h"

#include <QSet>
#include <QTest>
#include <cstring>

using namespace stelvar;

namespace {

// Copies the object representation, so the byte count follows the type: a float gives 4 bytes, and
// 12.5 or 10.001, being double literals, give 8.
template <class T> QByteArray bytesOf(T value) {
    QByteArray b(sizeof value, '\0');
    std::memcpy(b.data(), &value, sizeof value); // the file images are little-endian, as x86
    return b;
}

// The descriptor is dereferenced as returned, so callers pass only addresses whose family has one.
const FamilyDescriptor& familyAt(int address) {
    return *familyDescriptor(boardForAddress(address).family);
}

// Returns the index of the first field matching both place and name, or -1; the callers turn -1
// into a failed check that names the missing field.
qsizetype indexOf(const ParameterFields& fields, const QString& place, const QString& name) {
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].place == place && fields[i].name == name)
            return i;
    return -1;
}

// QByteArray::replace with a length equal to the new bytes keeps the image's size, so only the
// field's bytes change; the image is taken by value and the caller's copy stays as it was.
QByteArray with(QByteArray image, const ParameterField& f, const QByteArray& bytes) {
    image.replace(f.bytes.offset, int(bytes.size()), bytes);
    return image;
}

} // namespace

class TestDifferences : public QObject {
    Q_OBJECT

private slots:
    // Each row names a field by place and name, the bytes written into it, its display before and
    // after, and a value whose bytes differ from the default but which shows the same text at the
    // field's resolution, e.g. 325.0001f still shows "325.00 °C".
    void oneChangedField_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QByteArray>("belowResolution"); // empty: the field has none

        QTest::newRow("ValveHeater2 set-point") << 97 << "Set 1 Loop 0"
                                                << "Setpoint Temp" << bytesOf(330.0f) << "325.00 °C"
                                                << "330.00 °C" << bytesOf(325.0001f);
        QTest::newRow("ValveHeater2 gain for firmware 1.000")
            << 97 << "Set 1 Loop 2"
            << "KI Keil" << bytesOf(0.25f) << "0.200"
            << "0.250" << bytesOf(0.2004f);
        // A one-byte flag: writing 1 turns the default "no" into "yes"; a flag has no resolution
        // to test.
        QTest::newRow("ValveHeater3 EC output")
            << 33 << "Set 0"
            << "EC 8 Enable Heaters" << QByteArray(1, '\1') << "no"
            << "yes" << QByteArray();
        QTest::newRow("ValveHeater set-point") << 16 << "Loop 2"
                                               << "SetTemp" << bytesOf(320.0f) << "315.00 °C"
                                               << "320.00 °C" << bytesOf(315.001f);
        QTest::newRow("ValveHeater pump fan, caption of its view")
            << 16 << "Loop 30"
            << "Fan on Temp" << bytesOf(25.0f) << "20.00 °C"
            << "25.00 °C" << bytesOf(20.0001f);
        QTest::newRow("SensorInterface scale factor") << 2 << "Entry 2 Chl 1"
                                                      << "SF Value" << bytesOf(qint32(64)) << "200"
                                                      << "64" << QByteArray();
        // The leading byte gives the length of the text after it, as the expected display "Xy"
        // shows.
        QTest::newRow("SensorInterface channel name")
            << 2 << "Entry 2 Chl 1"
            << "Name" << QByteArray("\x02Xy", 3) << "CO Meas"
            << "Xy" << QByteArray();
        QTest::newRow("CaliControl target") << 48 << "Loop 2"
                                            << "Target" << bytesOf(30.0f) << "25.000"
                                            << "30.000" << bytesOf(25.0001f);
        QTest::newRow("CaliControl analog input") << 48 << "Input 3 UVRef"
                                                  << "Avg" << bytesOf(qint32(7)) << "1"
                                                  << "7" << QByteArray();
        // The values here are doubles, so the field takes 8 bytes; 10.001 still shows "10.0 °C" at
        // one decimal.
        QTest::newRow("Watchdog freeze protection")
            << 253 << ""
            << "PC Power if Temp >" << bytesOf(12.5) << "10.0 °C"
            << "12.5 °C" << bytesOf(10.001);
        QTest::newRow("Watchdog long reload") << 253 << ""
                                              << "long Reload" << bytesOf(qint32(3600)) << "28800"
                                              << "3600" << QByteArray();
    }

    // In order: the defaults against themselves give no difference; one edited field gives exactly
    // one, at index i, with both displays and no identity entry; taking the field back restores
    // the image; a change below resolution gives none.
    void oneChangedField() {
        QFETCH(int, address);
        QFETCH(QString, place);
        QFETCH(QString, name);
        QFETCH(QByteArray, changed);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QByteArray, belowResolution);
        const BoardRef board = boardForAddress(address);
        const FamilyDescriptor& family = familyAt(address);
        const ParameterFields fields = family.fields(board);
        const qsizetype i = indexOf(fields, place, name);
        QVERIFY2(i >= 0, qPrintable(place + " / " + name));
        // No board serial number and no revision are given here, so only the image takes part in
        // the comparison.
        const ComparedSet defaults{family.defaults(board), {}, '\0'};

        QVERIFY(compareSets(fields, defaults, defaults).isEmpty());

        ComparedSet edited{with(defaults.image, fields[i], changed), {}, '\0'};
        const Differences d = compareSets(fields, defaults, edited);
        QCOMPARE(d.fields.size(), 1);
        QCOMPARE(d.fields[0].field, i);
        QCOMPARE(d.fields[0].a.display, before);
        QCOMPARE(d.fields[0].b.display, after);
        QVERIFY(d.identity.isEmpty());

        // "Take from" the defaults puts the field back, and nothing else changes.
        QVERIFY(takeField(fields[i], defaults.image, edited.image));
        // Comparing whole images proves takeField touched no byte outside the field.
        QCOMPARE(edited.image, defaults.image);

        if (!belowResolution.isEmpty()) {
            const ComparedSet nudged{with(defaults.image, fields[i], belowResolution), {}, '\0'};
            // Without this check an empty result could just mean the nudge left the bytes
            // unchanged.
            QVERIFY(nudged.image != defaults.image);
            QVERIFY(compareSets(fields, defaults, nudged).isEmpty());
        }
    }

    // Every field on bytes of its own inside the file, named once in its place; every field
    // that the board gets shows digits.
    void fieldListsPlaceEveryFieldOnItsOwnBytes_data() {
        // The addresses cover each family's board types, taken from the catalog; the last row
        // forces boardType -1 to get the field list used when no known board is given.
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("boardType");
        for (const int address : {16, 2, 48, 253, 84, 97, 68, 72, 76, 33, 118, 121})
            QTest::addRow("%03d", address) << address << boardForAddress(address).boardType;
        QTest::newRow("SensorInterface2 file of no known board") << 97 << -1;
    }
    void fieldListsPlaceEveryFieldOnItsOwnBytes() {
        QFETCH(int, address);
        QFETCH(int, boardType);
        BoardRef board = boardForAddress(address);
        // Overriding the type after the lookup is what lets the -1 row reach that field list at
        // address 97.
        board.boardType = boardType;
        const FamilyDescriptor& family = familyAt(address);
        const ParameterFields fields = family.fields(board);
        QVERIFY(!fields.isEmpty());
        const QByteArray image = family.defaults(board);
        QCOMPARE(image.size(), family.file->size);
        // One byte per image byte, set to 1 once a field claims it; a second claim on the same
        // byte fails with that field's place and name.
        QByteArray owner(image.size(), '\0');
        QSet<QString> names;
        int serialFields = 0;
        for (const ParameterField& f : fields) {
            const QString where = f.place + " / " + f.name;
            QVERIFY2(!names.contains(where), qPrintable(where));
            names.insert(where);
            QVERIFY2(f.bytes.offset >= 0 && f.bytes.end() <= image.size(), qPrintable(where));
            for (int b = f.bytes.offset; b < f.bytes.end(); ++b) {
                QVERIFY2(owner[b] == '\0', qPrintable(where));
                owner[b] = 1;
            }
            // Fields named "Name" are exempt, since their default display may be empty text.
            QVERIFY2(!fieldValue(f, image).display.isEmpty() || f.name == "Name",
                     qPrintable(where));
            serialFields += f.serialNumber ? 1 : 0;
        }
        // An image may carry at most one serial-number field.
        QVERIFY(serialFields <= 1);
    }

    void serialNumberAndRevisionAreListedApart() {
        const BoardRef board = boardForAddress(16);
        const FamilyDescriptor& family = familyAt(16);
        const ParameterFields fields = family.fields(board);
        const qsizetype sn = indexOf(fields, "", "SerialNr:");
        QVERIFY(sn >= 0 && fields[sn].serialNumber);
        const ComparedSet file{family.defaults(board), {}, '\0'};
        // The literal is split because a hex escape runs on over hex digits: "\x0512345" would be
        // read as one escape, not as the byte 5 followed by "12345".
        const ComparedSet other{with(file.image, fields[sn],
                                     QByteArray("\x05"
                                                "12345")),
                                {},
                                '\0'};
        // The default image's serial number is "00000".
        QCOMPARE(serialNumberOf(fields, file), QByteArray("00000"));

        // A serial-number change is listed only under identity, with the label "Serial number",
        // never among the field differences.
        Differences d = compareSets(fields, file, other);
        QVERIFY(d.fields.isEmpty());
        QCOMPARE(d.identity.size(), 1);
        QCOMPARE(d.identity[0].name, QString("Serial number"));
        QCOMPARE(d.identity[0].a, QString("00000"));
        QCOMPARE(d.identity[0].b, QString("12345"));

        // A board's own serial number stands for it; an unknown revision is not compared.
        const ComparedSet boardSet{file.image, "S0160", 'Q'};
        // The board's own serial number "S0160" replaces its image's "00000"; the other set has
        // revision '\0', so only the serial number is listed.
        d = compareSets(fields, other, boardSet);
        QCOMPARE(d.identity.size(), 1);
        QCOMPARE(d.identity[0].b, QString("S0160"));
        // Same serial number, revisions 'Q' and 'R': the one identity entry is the revision.
        d = compareSets(fields, boardSet, ComparedSet{file.image, "S0160", 'R'});
        QCOMPARE(d.identity.size(), 1);
        QCOMPARE(d.identity[0].name, QString("Revision"));
    }

    // The image is cut to 10 bytes, so the last field lies beyond it: fieldValue gives an empty
    // FieldValue, and takeField refuses and leaves the short image as it was.
    void shortImagesHoldNoValues() {
        const BoardRef board = boardForAddress(253);
        const FamilyDescriptor& family = familyAt(253);
        const ParameterFields fields = family.fields(board);
        const QByteArray image = family.defaults(board);
        QCOMPARE(fieldValue(fields.last(), image.left(10)), FieldValue{});
        QByteArray shortImage = image.left(10);
        QVERIFY(!takeField(fields.last(), image, shortImage));
        QCOMPARE(shortImage, image.left(10));
    }
};

QTEST_GUILESS_MAIN(TestDifferences)
#include "tst_differences.moc"
