{ A drawing: its layers and what is on them. Document and Layers name each
  other in their interface sections, a circular reference the compiler
  rejects; moving one of the two names to an implementation clause mends it. }
unit Document;

interface

uses
  Layers, Shapes;

type
  TDocument = class
  public
    Layers: TLayerList;
    procedure Add(Shape: TShape);
  end;

implementation

procedure TDocument.Add(Shape: TShape);
begin
  Layers.Top.Add(Shape);
end;

end.
