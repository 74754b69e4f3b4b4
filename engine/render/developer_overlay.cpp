// The developer overlay (F1): frame times, draw statistics and the object tree.
#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <imgui.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_backend.h"

namespace nt {

namespace {

// Draws one object as a tree node and recurses into the children only while that node is open, so
// a collapsed branch costs a single row.
void object_tree(Object& o) {
    // Nodes share the label "##node", so the object's address is what keeps their IDs apart;
    // siblings with equal names still open and close separately.
    ImGui::PushID(&o);
    const bool leaf = o.transform().child_count() == 0;
    ImGuiTreeNodeFlags flags = leaf ? ImGuiTreeNodeFlags_Leaf : 0;
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The name goes through "%s", so a percent sign in it is printed rather than read as a format.
    const bool open = ImGui::TreeNodeEx("##node", flags, "%s", o.name().empty() ? "(unnamed)" : o.name().c_str());
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    // The hover test refers to the last item drawn, so it must stay ahead of the children.
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        const Vec3 p = o.transform().position();
        ImGui::Text("tag %s  layer %d  at (%.2f, %.2f, %.2f)", o.tag().c_str(), o.layer(), p.x, p.y, p.z);
        for (const auto& c : o.components())
            if (!c->destroyed()) ImGui::BulletText("%s%s", c->class_info().name.c_str(), c->enabled() ? "" : " (off)");
        ImGui::EndTooltip();
    }
    if (open) {
        for (Object* child : o.transform().children()) object_tree(*child);
        // TreePop() pairs only with a node that reported itself open; PopID() below runs in both
        // cases.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

void RenderSystem::draw_developer_overlay(World& world) {
    // Frame times of the last 120 frames.
    static constexpr int kHistory = 120;
    // A ring buffer: `next` is the slot to write, which is also the oldest one once `filled` has
    // reached 120.
    struct History {
        float values[kHistory] = {};
        int next = 0;
        int filled = 0;
    };
    // Kept in the widget context's storage so that nothing global holds it.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Lookup and store both happen before Begin(), under the same ID stack and window storage.
    // Moving one of them into the window would give another key.
    auto* history = static_cast<History*>(storage->GetVoidPtr(ImGui::GetID("nt_frame_history")));
    if (!history) {
        // MemAlloc() returns raw memory, so placement new has to set the zeros.
        history = static_cast<History*>(ImGui::MemAlloc(sizeof(History)));
        new (history) History();
        storage->SetVoidPtr(ImGui::GetID("nt_frame_history"), history);
    }
    history->values[history->next] = stats_.frame_ms;
    // After slot 119 the index returns to 0 and the oldest time is overwritten.
    history->next = (history->next + 1) % kHistory;
    history->filled = std::min(history->filled + 1, kHistory);

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // Closing the window clears developer_overlay_ through the pointer. Begin() returns false when
    // collapsed, yet End() must still be called.
    if (ImGui::Begin("Developer (F1)", &developer_overlay_)) {
        float avg = 0, worst = 0;
        // Averages just the slots written so far: 10, 20 and 30 ms give 20 ms, shown as 50 fps.
        for (int i = 0; i < history->filled; ++i) {
            avg += history->values[i] / static_cast<float>(history->filled);
            worst = std::max(worst, history->values[i]);
        }
        ImGui::Text("frame %.2f ms (avg %.2f, worst %.2f)  %.0f fps", stats_.frame_ms, avg, worst, avg > 0 ? 1000.0f / avg : 0.0f);
        // Starting at `next` puts the oldest time on the left; slots not yet filled plot as zero.
        ImGui::PlotLines("##frames", history->values, kHistory, history->next, nullptr, 0.0f, std::max(33.0f, worst), ImVec2(-1, 50));
        ImGui::Text("render cpu %.2f ms, draw calls %d", stats_.render_cpu_ms, stats_.draw_calls);
        ImGui::Text("instances %d, batches %d, triangles %lld", stats_.instances, stats_.batches,
                    static_cast<long long>(stats_.triangles));
        ImGui::Text("models %zu (in view %d), lights %zu, cameras %zu", models_.size(), stats_.visible_models, lights_.size(),
                    cameras_sorted_.size());
        ImGui::Text("scene \"%s\", time %.2f, scale %.3f", world.scene_name().c_str(), world.clock().time, world.clock().time_scale);
        if (Camera* cam = top_camera()) {
            const Vec3 p = cam->transform().position();
            ImGui::Text("camera %s at (%.1f, %.1f, %.1f), far %.0f", cam->object().name().c_str(), p.x, p.y, p.z, cam->far_clip);
        }
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            // Starts from living objects without a parent; the recursion reaches the rest.
            for (Object* o : world.objects())
                if (o->alive() && !o->transform().parent()) object_tree(*o);
        }
    }
    ImGui::End();
}

namespace render_backend {

SDL_Window* window(RenderSystem& render) {
    auto* b = render.backend_for_modules();
    return b ? b->window : nullptr;
}

ImGuiContext* widget_context(RenderSystem& render) {
    auto* b = render.backend_for_modules();
    return b ? b->imgui : nullptr;
}

bool process_event(RenderSystem& render, const SDL_Event& event) {
    auto* b = render.backend_for_modules();
    return b ? b->process_event(event) : false;
}

ImFont* font(RenderSystem& render, float pixel_size, bool bold) {
    auto* b = render.backend_for_modules();
    return b ? b->font(pixel_size, bold) : nullptr;
}

} // namespace render_backend

} // namespace nt
