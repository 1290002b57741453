// The yardstick of the start-up benchmark: a program that links Box2D, makes a world with one
// body, steps it once and exits. What `quivorn` costs beyond this is the game's own start.
#include <box2d/box2d.h>

#include <cstdio>

int main() {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  body->CreateFixture(&circle, 1.0f);
  world.Step(1.0f / 50.0f, 8, 3);
  std::printf("%.3f\n", static_cast<double>(body->GetPosition().y));
  return 0;
}
