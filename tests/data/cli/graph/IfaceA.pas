unit IfaceA;

interface

uses IfaceB;  // IfaceB names IfaceA in its interface too: the compiler rejects both

type
  IShape = interface
  end;

implementation

uses Twin;

end.
