{ Plane vectors for the drawing example. }
unit Vectors;

interface

uses
  SysUtils;

type
  TVector = record
    X, Y: Double;
  end;

function Vector(X, Y: Double): TVector;
function Add(const A, B: TVector): TVector;

implementation

function Vector(X, Y: Double): TVector;
begin
  Result.X := X;
  Result.Y := Y;
end;

function Add(const A, B: TVector): TVector;
begin
  Result := Vector(A.X + B.X, A.Y + B.Y);
end;

end.
