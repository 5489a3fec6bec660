program Sketch;

{ Draws nothing yet: the program only loads the scene. }

uses
  Scene;

begin
end.
