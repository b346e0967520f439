#pragma once
// A locked first-in first-out queue of records, shared by the exports and the agent's threads.

#include <QByteArray>

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace tovrin {

// One message to send, or the result of one send (flag '0' acknowledged, '1' failed).
struct SmsRecord {
    QByteArray tag;
    QByteArray destination;
    QByteArray callback;
    QByteArray text;
    char flag = '1';
};

struct ReceivedRecord {
    QByteArray sender;
    QByteArray text;
};

template <typename Record> class CRecordQueue {
public:
    void Push(Record record) {
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(record));
    }
    std::optional<Record> Pop() {
        std::lock_guard lock(mutex_);
        if (records_.empty())
            return std::nullopt;
        Record r = std::move(records_.front());
        records_.pop_front();
        return r;
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return records_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<Record> records_;
};

} // namespace tovrin
