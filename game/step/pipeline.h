#pragma once
// The step pipeline and its input: the two engine callbacks, pointer sampling, one simulation
// step and the routine that opens it.

namespace rf {

struct Main;

// One routine of the step and the name that scripts and traces know it by.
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

// Samples the pointer: its press, release and hold flags and its world position.
void mouse_run(Main& m);
// One simulation step: every routine of kPipeline in order.
void process_run(Main& m);
// What process_run does before and after the routines, for a caller that runs them itself.
void step_begin(Main& m);
void step_end(Main& m);

// The first routine of a step. Besides the backdrop tiles its name promises, it empties the
// plane list, answers the device's back key (which may leave the battle), draws the ground
// strip, and counts the units: the army's rear and front, which the camera and zoom follow,
// and both teams' live counts, which the later routines read.
void BackGround(Main& m);

}  // namespace rf
