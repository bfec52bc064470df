#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(NotificationCenterTest, ObserverHearsOnlyItsNameWithTheDetails)
{
    NotificationCenter& center = NotificationCenter::instance();
    QObject observer;
    std::vector<QVariantMap> heard;
    center.observe(NotificationName::commandScrollWheel, &observer,
        [&](const QVariantMap& userInfo) { heard.push_back(userInfo); });

    center.post(NotificationName::middleMouseUp);
    center.post(NotificationName::commandScrollWheel, { { "deltaY", 2.5 } });

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value("deltaY").toDouble(), 2.5);
}

TEST(NotificationCenterTest, ObservingEndsWithTheContextOrTheConnection)
{
    NotificationCenter& center = NotificationCenter::instance();
    int heardByTemporary = 0;
    int heardByDisconnected = 0;
    QObject keeper;
    auto temporary = std::make_unique<QObject>();
    center.observe(NotificationName::dragOperationEnded, temporary.get(),
        [&](const QVariantMap&) { ++heardByTemporary; });
    const auto connection = center.observe(NotificationName::dragOperationEnded, &keeper,
        [&](const QVariantMap&) { ++heardByDisconnected; });

    center.post(NotificationName::dragOperationEnded);
    temporary.reset();
    QObject::disconnect(connection);
    center.post(NotificationName::dragOperationEnded);

    EXPECT_EQ(heardByTemporary, 1);
    EXPECT_EQ(heardByDisconnected, 1);
}

TEST(NotificationCenterTest, PostFromAnotherThreadIsHeardOnTheObserversThread)
{
    NotificationCenter& center = NotificationCenter::instance();
    QObject observer;
    QThread* heardOn = nullptr;
    center.observe(NotificationName::toggleWindow, &observer,
        [&](const QVariantMap&) { heardOn = QThread::currentThread(); });

    std::unique_ptr<QThread> poster(
        QThread::create([&] { center.post(NotificationName::toggleWindow); }));
    poster->start();
    poster->wait();
    EXPECT_EQ(heardOn, nullptr) << "heard on the posting thread";

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heardOn, QThread::currentThread());
}

} // namespace
