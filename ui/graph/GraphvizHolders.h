#pragma once

// Owners for Graphviz's C objects, so that every exit releases them.

#include <graphviz/gvc.h>

#include <memory>

namespace pasdeps::graphviz {

struct ContextDeleter {
    void operator()(GVC_t* context) const noexcept { gvFreeContext(context); }
};
using ContextPtr = std::unique_ptr<GVC_t, ContextDeleter>;

struct GraphDeleter {
    void operator()(Agraph_t* graph) const noexcept { agclose(graph); }
};
using GraphPtr = std::unique_ptr<Agraph_t, GraphDeleter>;

// The positions and routes a layout attaches to a graph; released before the
// graph itself.
class LayoutHolder {
public:
    LayoutHolder(GVC_t* context, Agraph_t* graph) noexcept : context_(context), graph_(graph) {}
    ~LayoutHolder() { gvFreeLayout(context_, graph_); }
    LayoutHolder(const LayoutHolder&) = delete;
    LayoutHolder& operator=(const LayoutHolder&) = delete;

private:
    GVC_t* context_;   // not owned
    Agraph_t* graph_;  // not owned
};

}  // namespace pasdeps::graphviz
