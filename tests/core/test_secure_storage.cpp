// Secure storage: keys, device identity, and what survives a logout.

#include "core/storage/secure_storage_service.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"

#include "support/test_registry.h"

#include <QtTest>

class TestSecureStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The device id is the version-5 UUID of the machine id, so the same id is rebuilt after the
    // store is wiped.
    void deviceIdIsVersion5OfMachineIdAcrossWipes()
    {
        FakePlatform fake;
        fake.machine.id = QStringLiteral("ABC");
        SecureStorageService storage(fake.store, &fake.machine);

        const QString first = runTask(storage.getOrCreateDeviceId());
        // Version-5 UUID of "ABC" in the URL namespace (RFC 4122).
        QCOMPARE(first, QStringLiteral("0bc49ac5-d700-55e2-8889-a0fc72d15d3b"));
        // Index 14 holds the version digit: 8 hex digits, a dash, 4 digits and a dash come first
        // (8 + 1 + 4 + 1 = 14).
        QCOMPARE(first.at(14), QLatin1Char('5'));
        QCOMPARE(first, first.toLower());
        // The id is stored under device_id as well as returned.
        QCOMPARE(fake.store.values.value("device_id"), first);

        // With the store empty, the id is derived again from the machine id and must match the
        // first.
        fake.store.values.clear();
        QCOMPARE(runTask(storage.getOrCreateDeviceId()), first);
    }

    // Both an empty machine id and a failed read fall back to a random version-4 id.
    void deviceIdFallsBackToRandomVersion4_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("machineId");
        QTest::newRow("empty identifier") << false << QString();
        QTest::newRow("unreadable") << true << QStringLiteral("ignored");
    }

    void deviceIdFallsBackToRandomVersion4()
    {
        QFETCH(bool, fail);
        QFETCH(QString, machineId);
        FakePlatform fake;
        fake.machine.fail = fail;
        fake.machine.id = machineId;
        SecureStorageService storage(fake.store, &fake.machine);
        const QString id = runTask(storage.getOrCreateDeviceId());
        // 36 characters: 32 hex digits and 4 dashes.
        QCOMPARE(id.size(), 36);
        QCOMPARE(id.at(14), QLatin1Char('4'));
        // Stored: the next call returns the same id.
        QCOMPARE(runTask(storage.getOrCreateDeviceId()), id);
    }

    // deleteToken removes only the user token. The tablet token, the device name, the pairing
    // session and the device id all survive it, and each has its own delete.
    void logoutKeepsEverythingButTheToken()
    {
        FakePlatform fake;
        fake.machine.id = QStringLiteral("M-1");
        SecureStorageService storage(fake.store, &fake.machine);
        runTask(storage.saveToken("user-token"));
        runTask(storage.saveTabletToken("tablet-token"));
        runTask(storage.saveDeviceNombre("Caja 1"));
        runTask(storage.savePairingSession("ses-1", "pair-1"));
        const QString device = runTask(storage.getOrCreateDeviceId());

        runTask(storage.deleteToken());

        QCOMPARE(runTask(storage.getToken()), std::nullopt);
        QCOMPARE(runTask(storage.getTabletToken()), std::optional<QString>("tablet-token"));
        QCOMPARE(runTask(storage.getDeviceNombre()), std::optional<QString>("Caja 1"));
        QCOMPARE(runTask(storage.getPairingSessionId()), std::optional<QString>("ses-1"));
        QCOMPARE(runTask(storage.getPairingSessionToken()), std::optional<QString>("pair-1"));
        QCOMPARE(runTask(storage.getOrCreateDeviceId()), device);

        runTask(storage.deletePairingSession());
        // Both pairing keys are checked directly in the fake store, under the names the service
        // writes.
        QVERIFY(!fake.store.values.contains("sesion_pos_id"));
        QVERIFY(!fake.store.values.contains("sesion_pos_pairing_token"));
        runTask(storage.deleteTabletToken());
        QVERIFY(!fake.store.values.contains("tablet_token"));
    }

    // A store failure reaches the caller as SecureStoreError, on reads as well as writes, instead
    // of a value being returned.
    void storeFailuresReachTheCaller()
    {
        FakePlatform fake;
        fake.store.failWith = QStringLiteral("Secret Service no disponible");
        SecureStorageService storage(fake.store, &fake.machine);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(storage.getToken()));
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(storage.saveToken("x")));
    }
};

static RegisterTest<TestSecureStorage> registerTestSecureStorage;
#include "test_secure_storage.moc"
