// The timed save (HNYGameManager::saveAllData and its one flush, until the store's writer
// thread has it on disk) against ways other stores keep the same keys, all measured in the same
// loop so that the ratios are taken under the same load; handover_ms is the part the frame
// pays:
//   xml         one XML file holding every key, rewritten and fsynced on every flush (tinyxml2);
//   autocommit  SQLite (WAL, synchronous=FULL), each key written as its own transaction;
//   txn_all     one bare SQLite transaction writing every key the save sets;
//   txn_changed one bare SQLite transaction writing only the keys whose value changed.
// The peers are handed the values ready made; only the game pays for building them.
// Between two saves the player earns honey and experience, taps a buzzkin, books a trip and an
// item, and 60 s pass, as between two timed saves of the game scene.
//
// After a save the writer may refresh the store's last good copy (every 20 flushes or 15
// minutes, so here every 15th save). The save is done before it: the loop then waits for the
// copy, untimed, so that it never runs beside a peer, and times it on its own (copy_ms).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/HNYGameManager.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataEntity.h"
#include "Data/TreasureDataManager.h"
#include "core/Clock.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/UserDefault.h"

namespace {

using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::pair<std::string, pollen::StoreValue>>;

constexpr int BEES = 20;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// A player with 20 buzzkins being raised, saved once, in a store on the real disk.
class SavedGame {
public:
    SavedGame() {
        char pattern[] = "/var/tmp/buzzkin-save-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        m_dir = dir ? dir : "/var/tmp";
        pollen::setLogToStdout(false);
        m_clock.setSeconds(1402801200);
        pollen::Clock::install(&m_clock);
        pollen::FileUtils::getInstance()->setWritablePath(m_dir);
        pollen::UserDefault::getInstance()->open(m_dir + "/" + pollen::UserDefault::FILE_NAME);
        HNYGameManager* manager = HNYGameManager::sharedInstance();
        manager->loadAllData();
        for (int i = 0; i < BEES; ++i) {
            pollen::TimeValue born{m_clock.now().seconds - 100 * i, 0};
            BeeDataManager::sharedInstance()->addCreateEntity(
                BeeCreateEntity::create(1 + i % 36, born, 3600));
        }
        manager->saveAllData();
        pollen::AutoreleasePool::getInstance()->clear();
    }
    ~SavedGame() {
        pollen::UserDefault::getInstance()->close();
        pollen::Clock::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    const std::string& dir() const { return m_dir; }

    /// What a minute of play changes.
    void play(int step) {
        HNYGameManager* manager = HNYGameManager::sharedInstance();
        manager->getMoneyEt()->addMoney(37);
        manager->getCommonEt()->addExp(5);
        auto& bees = BeeDataManager::sharedInstance()->getCreateList();
        BeeCreateEntity* tapped = bees[static_cast<size_t>(step) % bees.size()].get();
        tapped->setTouchCnt(tapped->getTouchCnt() + 1);
        if (BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(1)) {
            species->setCount(species->getCount() + 1);
            species->setIsUpdated(true);
        }
        if (TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(1)) {
            item->addCount(1);
            item->setIsUpdated(true);
        }
        m_clock.advance(60.0);
    }

private:
    pollen::VirtualClock m_clock;
    std::string m_dir;
};

std::string textOf(const pollen::StoreValue& value) {
    return value.toString();
}

/// One XML document of every key, written over in full on each flush.
class XmlStore {
public:
    explicit XmlStore(std::string path) : m_path(std::move(path)) {
        m_root = m_doc.NewElement("store");
        m_doc.InsertFirstChild(m_doc.NewDeclaration());
        m_doc.InsertEndChild(m_root);
    }
    void set(const std::string& key, const pollen::StoreValue& value) {
        tinyxml2::XMLElement*& entry = m_index[key];
        if (!entry) {
            entry = m_doc.NewElement("entry");
            entry->SetAttribute("key", key.c_str());
            m_root->InsertEndChild(entry);
        }
        entry->SetAttribute("type", pollen::StoreValue::typeName(value.type));
        entry->SetText(textOf(value).c_str());
    }
    bool flush() {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file) return false;
        bool ok = m_doc.SaveFile(file) == tinyxml2::XML_SUCCESS;
        ok = std::fflush(file) == 0 && ok;
        ok = fsync(fileno(file)) == 0 && ok;
        return std::fclose(file) == 0 && ok;
    }

private:
    std::string m_path;
    tinyxml2::XMLDocument m_doc;
    tinyxml2::XMLElement* m_root = nullptr;
    std::unordered_map<std::string, tinyxml2::XMLElement*> m_index;
};

/// The game store's own table and settings, without its change tracking.
class SqliteStore {
public:
    explicit SqliteStore(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db,
                     "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, "
                     "type TEXT NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO store(key, type, value) VALUES(?1, ?2, ?3) ON "
                           "CONFLICT(key) DO UPDATE SET type = excluded.type, value = "
                           "excluded.value",
                           -1, &m_upsert, nullptr);
    }
    ~SqliteStore() {
        sqlite3_finalize(m_upsert);
        sqlite3_close(m_db);
    }
    void write(const std::string& key, const pollen::StoreValue& value) {
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 2, pollen::StoreValue::typeName(value.type), -1, SQLITE_STATIC);
        switch (value.type) {
            case pollen::STORE_TYPE_BOOL:
            case pollen::STORE_TYPE_INT:
                sqlite3_bind_int64(m_upsert, 3, value.integer);
                break;
            case pollen::STORE_TYPE_DOUBLE:
                sqlite3_bind_double(m_upsert, 3, value.real);
                break;
            case pollen::STORE_TYPE_STRING:
                sqlite3_bind_text(m_upsert, 3, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_STATIC);
                break;
        }
        sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
    }
    void writeEach(const Rows& rows) {
        for (const auto& row : rows) write(row.first, row.second);
    }
    void writeInTransaction(const Rows& rows) {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        writeEach(rows);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
};

bool sameValue(const pollen::StoreValue& a, const pollen::StoreValue& b) {
    return a.type == b.type && a.integer == b.integer && a.real == b.real && a.text == b.text;
}

/// When the last good copy was last written (0: none).
int64_t goodCopyTime(const std::string& dir) {
    struct stat info {};
    const std::string path =
        dir + "/" + pollen::UserDefault::FILE_NAME + pollen::UserDefault::GOOD_COPY_SUFFIX;
    if (stat(path.c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

/// Arg 1: the store as the game runs it, refreshing its last good copy every 15 saves here;
/// arg 0: the refresh put off, to show that the save does not wait for it.
void BM_SaveAllDataAgainstPeers(benchmark::State& state) {
    SavedGame game;
    if (!state.range(0)) pollen::UserDefault::getInstance()->setGoodCopyInterval(1 << 30, 1 << 30);
    XmlStore xml(game.dir() + "/peer.xml");
    SqliteStore autocommit(game.dir() + "/peer-autocommit.sqlite3");
    SqliteStore txnAll(game.dir() + "/peer-txn-all.sqlite3");
    SqliteStore txnChanged(game.dir() + "/peer-txn-changed.sqlite3");

    Rows rows = pollen::UserDefault::getInstance()->getAllEntries();
    for (const auto& row : rows) xml.set(row.first, row.second);
    xml.flush();
    autocommit.writeInTransaction(rows);
    txnAll.writeInTransaction(rows);
    txnChanged.writeInTransaction(rows);

    double ours = 0, handover = 0, xmlMs = 0, autoMs = 0, allMs = 0, changedMs = 0, copyMs = 0;
    int copies = 0;
    size_t changedRows = 0;
    int step = 0;
    for (auto _ : state) {
        game.play(step++);

        // The frame pays for the hand-over; the save is done when the writer has synced.
        pollen::UserDefault* store = pollen::UserDefault::getInstance();
        const int64_t copyBefore = goodCopyTime(game.dir());
        auto start = Clock::now();
        HNYGameManager::sharedInstance()->saveAllData();
        handover += msSince(start);
        store->waitUntilSaved();
        const double oursThis = msSince(start);
        ours += oursThis;
        state.SetIterationTime(oursThis / 1000.0);
        // The copy, if this save asked for one, before any peer runs.
        start = Clock::now();
        store->waitForWrites();
        const double tail = msSince(start);
        if (goodCopyTime(game.dir()) != copyBefore) {
            ++copies;
            copyMs += tail;
        }

        // Every key the save set, with the values it set.
        Rows now = pollen::UserDefault::getInstance()->getAllEntries();
        Rows changed;
        for (size_t i = 0; i < now.size(); ++i) {
            if (i >= rows.size() || now[i].first != rows[i].first ||
                !sameValue(now[i].second, rows[i].second))
                changed.push_back(now[i]);
        }
        changedRows += changed.size();
        rows = std::move(now);

        start = Clock::now();
        for (const auto& row : rows) xml.set(row.first, row.second);
        xml.flush();
        xmlMs += msSince(start);

        start = Clock::now();
        autocommit.writeEach(rows);
        autoMs += msSince(start);

        start = Clock::now();
        txnAll.writeInTransaction(rows);
        allMs += msSince(start);

        start = Clock::now();
        txnChanged.writeInTransaction(changed);
        changedMs += msSince(start);

        pollen::AutoreleasePool::getInstance()->clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["changed_rows"] = static_cast<double>(changedRows) / n;
    state.counters["ours_ms"] = ours / n;
    state.counters["handover_ms"] = handover / n;
    state.counters["xml_ms"] = xmlMs / n;
    state.counters["autocommit_ms"] = autoMs / n;
    state.counters["txn_all_ms"] = allMs / n;
    state.counters["txn_changed_ms"] = changedMs / n;
    state.counters["copies"] = copies;
    state.counters["copy_ms"] = copies ? copyMs / copies : 0.0;
    // Each save's share of the copies, for the whole cost of saving this way.
    state.counters["ours_with_copy_ms"] = (ours + copyMs) / n;
    state.counters["xml_over_ours"] = xmlMs / ours;
    state.counters["xml_over_ours_with_copy"] = xmlMs / (ours + copyMs);
    state.counters["autocommit_over_ours"] = autoMs / ours;
    state.counters["ours_over_txn_all"] = ours / allMs;
    state.counters["ours_over_txn_changed"] = ours / changedMs;
}
BENCHMARK(BM_SaveAllDataAgainstPeers)
    ->ArgName("good_copy")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
