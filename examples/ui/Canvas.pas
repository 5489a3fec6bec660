{ The drawing surface. It keeps a list of shapes and repaints them. }
unit Canvas;

interface

uses
  Shapes, Colors;

type
  TCanvas = class
  public
    Pen: TColor;
    procedure Ellipse(const Center: TVector; Radius: Double);
    procedure Paint(Shape: TShape);
  end;

var
  CurrentCanvas: TCanvas;

implementation

uses
  Shapes;

procedure TCanvas.Ellipse(const Center: TVector; Radius: Double);
begin
end;

procedure TCanvas.Paint(Shape: TShape);
begin
  Shape.Draw;
end;

end.
