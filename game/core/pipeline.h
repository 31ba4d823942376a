#pragma once
// The step pipeline and its input: the two engine callbacks, pointer sampling, one simulation
// step and the back key.

namespace rf {

struct Main;

struct PipelineEntry {
    const char* name;
    void (*run)(Main&);
};

// The 41 routines of a step, in their order: this order is also the drawing order.
extern const PipelineEntry kPipeline[41];

// Once per rendered frame: samples the pointer, then steps if steps follow the frames.
void frame_callback(Main& m);
// At the fixed simulation rate: steps if steps run on the fixed clock.
void fixed_step_callback(Main& m);

void mouse_run(Main& m);
void process_run(Main& m);
// What process_run does before and after the routines, for a caller that runs them itself.
void step_begin(Main& m);
void step_end(Main& m);
void onBackKeyDown(Main& m);

}  // namespace rf
