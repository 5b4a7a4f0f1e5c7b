#include "engine/render/damage_redraw.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/background.h"

namespace eng {
namespace {

inline uint64_t Mix(uint64_t h, uint64_t w) { return std::rotl(h ^ w, 29) * 0x9E3779B97F4A7C15ull; }

bool Overlap(const DamageRedraw::Rect& a, const DamageRedraw::Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

DamageRedraw::Rect Union(const DamageRedraw::Rect& a, const DamageRedraw::Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Beyond this share of damaged cells the frame is drawn whole, in one pass.
constexpr double kWholeShare = 0.6;
// From this many damaged pixels on, the redraw is shared out between the band workers.
constexpr int64_t kParallelPixels = 60000;

// Fork and join for the bands of one frame: the calling thread and kThreads - 1 workers take the
// tasks in turn until none is left. The workers live as long as the program.
class BandPool {
  public:
    static constexpr int kThreads = DamageRedraw::kBandThreads;
    static BandPool& Get() {
        static BandPool* pool = new BandPool();  // never destroyed: its workers wait forever
        return *pool;
    }
    // Runs fn(task, thread) for every task in [0, tasks); thread is 0 for the caller, 1.. for workers.
    void Run(int tasks, const std::function<void(int, int)>& fn) {
        {
            std::lock_guard<std::mutex> lock(m_);
            fn_ = &fn;
            tasks_ = tasks;
            next_.store(0);
            busy_ = kThreads - 1;
            ++generation_;
        }
        cv_.notify_all();
        Work(0);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return busy_ == 0; });
        fn_ = nullptr;
    }

  private:
    BandPool() {
        for (int i = 1; i < kThreads; ++i) std::thread([this, i] { Loop(i); }).detach();
    }
    void Work(int thread) {
        for (int k = next_.fetch_add(1); k < tasks_; k = next_.fetch_add(1)) (*fn_)(k, thread);
    }
    void Loop(int thread) {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
            }
            Work(thread);
            {
                std::lock_guard<std::mutex> lock(m_);
                --busy_;
            }
            done_.notify_one();
        }
    }
    std::mutex m_;
    std::condition_variable cv_, done_;
    const std::function<void(int, int)>* fn_ = nullptr;
    int tasks_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;
    uint64_t generation_ = 0;
};


}  // namespace

void DamageRedraw::BeginFrame(SDL_Color color) {
    inFrame_ = true;
    clear_ = color;
    calls_.clear();
    triangles_.clear();
}

void DamageRedraw::Draw(const PixelView* texture, uint64_t textureId, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount, bool blend) {
    if (!inFrame_) BeginFrame(clear_);
    if (!vertices || !indices || indexCount < 3) return;
    // Whole pixels with a pixel to spare: vertices snap by truncation.
    auto lo = [](float f) { return static_cast<int>(std::clamp(std::floor(f), -1e6f, 1e6f)) - 1; };
    auto hi = [](float f) { return static_cast<int>(std::clamp(std::ceil(f), -1e6f, 1e6f)) + 2; };
    static_assert(sizeof(SDL_Vertex) == 20);
    const uint64_t callKey = Mix(Mix(0x51ed270b27u, texture ? textureId : 0), blend ? 1u : 0u);
    Rect callBox{0, 0, 0, 0};
    bool any = false;
    const size_t first = triangles_.size();
    for (int t = 0; t + 2 < indexCount; t += 3) {
        // What the triangle draws and where: its vertices, and its index pattern (which corners it
        // shares with its neighbours decides whether two triangles are copied as one rectangle).
        uint32_t shared = 0;  // which corners are the same vertex as one of the triangle before
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 3 && t >= 3; ++p)
                if (indices[t + c] == indices[t - 3 + p]) shared |= 1u << (c * 3 + p);
        uint64_t h = Mix(callKey, shared);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int c = 0; c < 3; ++c) {
            const int k = indices[t + c];
            if (k < 0 || k >= vertexCount) continue;
            const SDL_Vertex& v = vertices[k];
            uint64_t a, b;
            uint32_t col;
            std::memcpy(&a, reinterpret_cast<const char*>(&v), 8);
            std::memcpy(&b, reinterpret_cast<const char*>(&v) + 8, 8);
            std::memcpy(&col, reinterpret_cast<const char*>(&v) + 16, 4);
            h = Mix(Mix(Mix(h, a), b), col);
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        const Rect box = x0 <= x1 ? Rect{lo(x0), lo(y0), hi(x1), hi(y1)} : Rect{0, 0, 0, 0};
        triangles_.push_back({h, box});
        if (box.x0 < box.x1) {
            callBox = any ? Union(callBox, box) : box;
            any = true;
        }
    }
    calls_.push_back(Call{texture ? *texture : PixelView{}, texture != nullptr, vertices, vertexCount, indices,
                          indexCount, blend, callBox, first});
}

void DamageRedraw::Damage(const Rect& r) {
    const PixelView& t = raster_.target();
    const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int x1 = std::min(r.x1, t.width), y1 = std::min(r.y1, t.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy)
        for (int cx = x0 / kCell; cx <= (x1 - 1) / kCell; ++cx) cells_[static_cast<size_t>(cy * cellsX_ + cx)] = 1;
}

void DamageRedraw::BuildRects() {
    // Runs of damaged cells along each row of cells; a run exactly as wide as one of the row above
    // grows that rectangle downwards instead of starting another.
    const PixelView& t = raster_.target();
    damage_.clear();
    open_.clear();
    for (int cy = 0; cy < cellsY_; ++cy) {
        next_.clear();
        const int top = cy * kCell, bottom = std::min(top + kCell, t.height);
        for (int cx = 0; cx < cellsX_;) {
            if (!cells_[static_cast<size_t>(cy * cellsX_ + cx)]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < cellsX_ && cells_[static_cast<size_t>(cy * cellsX_ + end)]) ++end;
            const int x0 = cx * kCell, x1 = std::min(end * kCell, t.width);
            size_t grown = damage_.size();
            for (size_t k : open_)
                if (damage_[k].x0 == x0 && damage_[k].x1 == x1) grown = k;
            if (grown < damage_.size()) {
                damage_[grown].y1 = bottom;
            } else {
                damage_.push_back({x0, top, x1, bottom});
            }
            next_.push_back(grown);
            cx = end;
        }
        open_.swap(next_);
    }
}

void DamageRedraw::DrawRect(SoftRasterizer& raster, std::vector<int>& scratch, const Rect& d) const {
    raster.SetClip(d.x0, d.y0, d.x1, d.y1);
    raster.Clear(clear_);
    for (const Call& c : calls_) {
        if (!Overlap(c.box, d)) continue;
        const PixelView* tex = c.textured ? &c.texture : nullptr;
        if (c.indexCount % 6 != 0) {
            raster.DrawTriangles(tex, c.vertices, c.vertexCount, c.indices, c.indexCount, c.blend);
            continue;
        }
        // Quads (two triangles, six indices) that reach into the rectangle, kept whole, so a quad
        // copied as a rectangle still is.
        scratch.clear();
        const Seen* tri = triangles_.data() + c.firstTriangle;
        for (int q = 0; q < c.indexCount / 6; ++q)
            if (Overlap(tri[2 * q].box, d) || Overlap(tri[2 * q + 1].box, d))
                scratch.insert(scratch.end(), c.indices + 6 * q, c.indices + 6 * q + 6);
        if (!scratch.empty())
            raster.DrawTriangles(tex, c.vertices, c.vertexCount, scratch.data(), static_cast<int>(scratch.size()),
                                 c.blend);
    }
}

void DamageRedraw::Finish() {
    if (!inFrame_) return;
    inFrame_ = false;
    const PixelView& t = raster_.target();
    cellsX_ = (t.width + kCell - 1) / kCell;
    cellsY_ = (t.height + kCell - 1) / kCell;
    cells_.assign(static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsY_), 0);
    bool whole = !valid_ || !SameColor(clear_, lastClear_);
    if (!whole) {
        // The triangles of both frames in drawing order, matched up in order: a triangle that finds
        // no equal partner damages where it lies (an added, dropped or changed one). Where nothing
        // is damaged the same triangles cover each pixel in the same order, so it keeps its colour.
        const Seen* a = triangles_.data();
        const Seen* b = lastTriangles_.data();
        const size_t n = triangles_.size(), m = lastTriangles_.size();
        constexpr size_t kLookAhead = 64;
        size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (a[i].hash == b[j].hash) {
                ++i;
                ++j;
                continue;
            }
            size_t k = j + 1, l = i + 1;
            while (k < m && k <= j + kLookAhead && b[k].hash != a[i].hash) ++k;
            while (l < n && l <= i + kLookAhead && a[l].hash != b[j].hash) ++l;
            const bool inOld = k < m && b[k].hash == a[i].hash, inNew = l < n && a[l].hash == b[j].hash;
            if (inOld && (!inNew || k - j <= l - i)) {
                for (; j < k; ++j) Damage(b[j].box);  // dropped
            } else if (inNew) {
                for (; i < l; ++i) Damage(a[i].box);  // added
            } else {
                Damage(a[i++].box);  // changed
                Damage(b[j++].box);
            }
        }
        for (; i < n; ++i) Damage(a[i].box);
        for (; j < m; ++j) Damage(b[j].box);
        const size_t marked = static_cast<size_t>(std::count(cells_.begin(), cells_.end(), 1));
        whole = static_cast<double>(marked) > kWholeShare * static_cast<double>(cells_.size());
    }
    if (whole) {
        damage_.assign(1, Rect{0, 0, t.width, t.height});
    } else {
        BuildRects();
    }
    // Large damage is cut into bands of rows, drawn side by side on the band workers; every band
    // is clipped exactly, so the pixels do not depend on how the work was cut.
    tasks_.clear();
    redrawn_ = 0;
    for (const Rect& d : damage_) redrawn_ += static_cast<int64_t>(d.x1 - d.x0) * (d.y1 - d.y0);
    const int bands = redrawn_ >= kParallelPixels && background::Threads() ? BandPool::kThreads : 1;
    for (const Rect& d : damage_) {
        const int rows = d.y1 - d.y0;
        const int cut = bands == 1 ? 1 : std::max(1, std::min(3 * bands, rows / 32));
        for (int b = 0; b < cut; ++b)
            tasks_.push_back({d.x0, d.y0 + rows * b / cut, d.x1, d.y0 + rows * (b + 1) / cut});
    }
    if (bands == 1) {
        for (const Rect& r : tasks_) DrawRect(raster_, scratch_, r);
    } else {
        for (auto& w : workers_) w.raster.SetTarget(t);
        BandPool::Get().Run(static_cast<int>(tasks_.size()), [this](int task, int thread) {
            Worker& w = workers_[static_cast<size_t>(thread)];
            DrawRect(w.raster, w.scratch, tasks_[static_cast<size_t>(task)]);
        });
    }
    raster_.SetClip(0, 0, t.width, t.height);
    lastTriangles_.swap(triangles_);
    lastClear_ = clear_;
    valid_ = true;
}

}  // namespace eng
