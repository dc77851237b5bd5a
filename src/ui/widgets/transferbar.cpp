#include "widgets/transferbar.h"

#include "link/linkthread.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace stelvar {

TransferBar::TransferBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transferBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_grid = new QGridLayout;
    m_grid->setSpacing(3);
    column->addLayout(m_grid);
    m_row = new QHBoxLayout;
    m_row->setSpacing(3);
    column->addLayout(m_row);

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("transferProgress"));
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(m_strip);
    m_label->setObjectName(QStringLiteral("transferProgressText"));
    m_bar = new QProgressBar(m_strip);
    m_bar->setObjectName(QStringLiteral("transferProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_strip);
    m_cancel->setObjectName(QStringLiteral("transferCancel"));
    m_cancel->setAutoDefault(false);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_label);
    text->addWidget(m_bar);
    row->addLayout(text, 1);
    row->addWidget(m_cancel);
    QSizePolicy keepPlace = m_strip->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_strip->setSizePolicy(keepPlace);
    m_strip->hide();
    column->addWidget(m_strip);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_job)
            m_job->cancel();
        m_cancel->setEnabled(false);
    });
}

QPushButton* TransferBar::addButton(const char* objectName, int row, int column) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    m_grid->addWidget(button, row, column);
    return button;
}

QPushButton* TransferBar::addRowButton(const char* objectName, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    m_row->addWidget(button);
    return button;
}

void TransferBar::showProgress(const QString& title, LinkJob* job) {
    m_job = job;
    m_title = title;
    m_bar->setRange(0, qMax(job->total(), 1));
    m_bar->setValue(0);
    m_cancel->setEnabled(true);
    showCount();
    connect(job, &LinkJob::progressed, this, &TransferBar::showCount);
    m_strip->show();
}

void TransferBar::hideProgress() {
    if (m_job)
        disconnect(m_job, nullptr, this, nullptr);
    m_job = nullptr;
    m_strip->hide();
}

void TransferBar::showCount() {
    if (!m_job)
        return;
    const int total = qMax(m_job->total(), 1);
    const int done = qMin(m_job->done(), total);
    m_label->setText(QStringLiteral("%1: %2 of %3 commands").arg(m_title).arg(done).arg(total));
    m_bar->setValue(done);
}

} // namespace stelvar
