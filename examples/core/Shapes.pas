{ Shapes know their outline and draw themselves on a canvas. }
unit Shapes;

interface

uses
  SysUtils, Vectors;

type
  TShape = class
  public
    Origin: TVector;
    procedure Draw; virtual; abstract;
  end;

  TCircle = class(TShape)
  public
    Radius: Double;
    procedure Draw; override;
  end;

implementation

uses
  Canvas;

procedure TCircle.Draw;
begin
  CurrentCanvas.Ellipse(Origin, Radius);
end;

end.
