#pragma once
// Merges the models below its object into static batches when it starts (or when combine()
// is called): all of them, or only those under the listed objects.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {

class StaticBatchRoot : public Component {
    NT_COMPONENT(StaticBatchRoot)
public:
    std::vector<ObjRef> objects;
    bool combine_at_start = true;

    // Returns the number of models merged now.
    int combine();
    int combined() const { return combined_; }

    void on_start() override;

private:
    int combined_ = 0;
};

} // namespace nt
