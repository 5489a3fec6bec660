{ The example's entry point: builds a circle and paints it. }
unit Main;

interface

uses
  Shapes,
  Canvas;

procedure Run;

implementation

uses Vectors;

procedure Run;
var
  Circle: TCircle;
begin
  Circle := TCircle.Create;
  Circle.Origin := Vector(10, 20);
  Circle.Radius := 5;
  CurrentCanvas.Paint(Circle);
end;

end.
