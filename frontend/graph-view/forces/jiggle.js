// A tiny random offset that gives two coincident points a direction apart,
// drawn from the simulation's own random source as d3-force draws it.
export function jiggle(random) {
  return (random() - 0.5) * 1e-6;
}

// The offset, or a jiggle in its place when it is zero. d3-force jiggles x
// before y and adds the square of each jiggle to the squared distance, which
// is exactly the sum of squares taken again afterwards.
export function jiggleIfZero(offset, random) {
  return offset === 0 ? jiggle(random) : offset;
}
