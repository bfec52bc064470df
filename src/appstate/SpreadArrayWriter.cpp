#include "appstate/SpreadArrayWriter.h"

#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

namespace jsoncodec::spreadwriting {

namespace {

// Blocks made ahead of the output for each thread: enough that no thread waits for the output,
// few enough that little text is held.
constexpr std::size_t blocksAheadPerThread = 2;

struct Block {
    QByteArray text;
    std::exception_ptr fault;
    bool done = false;
};

// The blocks, shared by the calling thread and its helpers. Every helper keeps it alive, so that
// a helper the pool starts only after the call returned finds the work closed and touches
// nothing else.
class Pipeline {
public:
    Pipeline(std::size_t count, std::size_t ahead,
        const std::function<void(JsonWriter&, std::size_t)>& writeBlock)
        : blocks_(count)
        , ahead_(ahead)
        , writeBlock_(&writeBlock)
    {
    }

    // A helper's part: makes the next block while one is left within reach of the output.
    void help()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !open_ || !blockLeft() || withinReach(); });
            if (!open_ || !blockLeft())
                return;
            ++making_;
            make(next_++, lock);
            --making_;
            changed_.notify_all();
        }
    }

    // The calling thread's part: block `index` once it is done. While it is not, the calling
    // thread makes the next block itself (the one it waits for, when no helper took it).
    Block take(std::size_t index)
    {
        std::unique_lock lock(mutex_);
        while (!blocks_[index].done) {
            if (blockLeft() && withinReach())
                make(next_++, lock);
            else
                changed_.wait(lock);
        }
        return std::move(blocks_[index]);
    }

    // One more block is in the output: the helpers may go further.
    void advance()
    {
        {
            const std::scoped_lock lock(mutex_);
            ++written_;
        }
        changed_.notify_all();
    }

    // No block is started any more; returns once no helper is making one, as they use what the
    // caller holds.
    void close()
    {
        std::unique_lock lock(mutex_);
        open_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return making_ == 0; });
    }

private:
    bool blockLeft() const { return next_ < blocks_.size(); }
    bool withinReach() const { return next_ < written_ + ahead_; }

    // Makes the block with the lock let go, and keeps it under the lock.
    void make(std::size_t index, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        Block block;
        try {
            JsonWriter writer;
            (*writeBlock_)(writer, index);
            block.text = writer.take();
        } catch (...) {
            block.fault = std::current_exception();
        }
        block.done = true;
        lock.lock();
        blocks_[index] = std::move(block);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Block> blocks_;
    const std::size_t ahead_;
    const std::function<void(JsonWriter&, std::size_t)>* writeBlock_; // used only while open_
    std::size_t next_ = 0; // the first block not taken
    std::size_t written_ = 0; // blocks in the output
    int making_ = 0; // helpers making a block
    bool open_ = true;
};

} // namespace

int threadsFor(std::size_t blocks, const WriteSpread& spread)
{
    if (blocks < 2)
        return 1;
    const int wanted
        = spread.threads > 0 ? spread.threads : std::clamp(QThread::idealThreadCount(), 1, 16);
    return int(std::min(std::size_t(wanted), blocks));
}

void writeBlocks(JsonWriter& out, std::size_t count,
    const std::function<void(JsonWriter&, std::size_t)>& writeBlock, int threads, QThreadPool* pool)
{
    const auto pipeline = std::make_shared<Pipeline>(
        count, std::size_t(std::max(threads, 1)) * blocksAheadPerThread, writeBlock);
    // None once the application is being torn down: the calling thread then makes every block.
    if (QThreadPool* helpers = pool ? pool : QThreadPool::globalInstance()) {
        for (int i = 1; i < threads; ++i)
            helpers->start([pipeline] { pipeline->help(); });
    }
    struct Closing {
        Pipeline& pipeline;
        ~Closing() { pipeline.close(); }
    } closing { *pipeline };
    for (std::size_t index = 0; index < count; ++index) {
        Block block = pipeline->take(index);
        if (block.fault)
            std::rethrow_exception(block.fault);
        out.raw(std::string_view(block.text.constData(), std::size_t(block.text.size())));
        block = {};
        pipeline->advance();
    }
}

} // namespace jsoncodec::spreadwriting
