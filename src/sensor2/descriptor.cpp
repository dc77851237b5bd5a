/*
 * Presents the SensorInterface2 family as a FamilyDescriptor whose callbacks all trade in a flat
 * byte image of the data sets. Each callback rebuilds a Sensor2Model from the board reference and
 * the image with modelOf. It then runs the model's defaults, file load, read or write, and turns
 * the model back into an image with imageOf.
 */
#include "sensor2/descriptor.h"

#include "sensor2/fields.h"
#include "sensor2/model.h"
#include "sensor2/transfer.h"

namespace stelvar::sensor2 {
namespace {

// A model of the board's type holding the data sets of a file image.
Sensor2Model modelOf(const BoardRef& board, const QByteArray& image) {
    Sensor2Model m;
    m.boardType = board.boardType;
    // Clamps the index to 0..maxBoardIndex of the board type, so the model only holds an index
    // that type allows.
    m.boardIndex = qBound(0, board.boardIndex, m.boardInfo().maxBoardIndex);
    // Takes whole data sets only. An empty image reads none, so the sets keep their
    // default-constructed values, and a short image fills only the leading sets.
    for (int i = 0; i < DataSetCount && (i + 1) * DataSet::Size <= image.size(); ++i)
        m.dataSets[size_t(i)] = DataSet::fromImage(image, i * DataSet::Size);
    return m;
}

QByteArray imageOf(const Sensor2Model& m) {
    QByteArray image;
    image.reserve(DataSetFileSize);
    for (const DataSet& d : m.dataSets)
        image += d.toImage();
    return image;
}

} // namespace

const FamilyDescriptor& descriptor() {
    // Built once, on the first call; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const FamilyDescriptor d{
        .family = Family::Sensor2,
        .name = "SensorInterface2",
        .profile = &profiles::sensor2,
        .file = &DataSetFile,
        .defaults =
            [](const BoardRef& board) {
                Sensor2Model m = modelOf(board, {});
                m.setDefaults();
                return imageOf(m);
            },
        .loadFile =
            [](const QString& path, QByteArray& image) {
                Sensor2Model m;
                const Outcome o = loadDataSets(m, path);
                if (o.ok())
                    image = imageOf(m);
                return o;
            },
        .loadRefused = failedToReadFile,
        .read =
            [](Exchange& ex, const BoardRef& board, QByteArray& image) {
                Sensor2Model m = modelOf(board, image);
                const Outcome o = readBoard(ex, m);
                // The image is rebuilt whatever the outcome; because the model started from the
                // incoming image, any set readBoard leaves alone comes back unchanged.
                image = imageOf(m);
                return o;
            },
        .write =
            [](Exchange& ex, const BoardRef& board, const QByteArray& image,
               const QString& scriptFile) {
                return writeBoard(ex, modelOf(board, image), WriteScope::Full, scriptFile);
            },
        .testWrite =
            [](Exchange& ex, const BoardRef& board, const QByteArray& image, int set) {
                Sensor2Model m = modelOf(board, image);
                // For a test write, the chosen data set takes the place of the board index,
                // bounded to 0..MaxDataSet.
                m.boardIndex = qBound(0, set, MaxDataSet);
                return writeBoard(ex, m, WriteScope::Test);
            },
        .readCommands = [](const BoardRef& board) { return readCommandCount(modelOf(board, {})); },
        .writeCommands =
            [](const BoardRef& board) {
                return writeCommandCount(modelOf(board, {}), WriteScope::Full);
            },
        .testWriteCommands =
            [](const BoardRef& board) {
                return writeCommandCount(modelOf(board, {}), WriteScope::Test);
            },
        .fields = parameterFields,
    };
    return d;
}

} // namespace stelvar::sensor2
